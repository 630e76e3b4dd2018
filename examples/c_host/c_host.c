/* c_host PACK NAME: a C host of the engine's C library. Says which library it
   loaded (its version must be the header's) and its thread model, mounts PACK
   at "data" and prints the size and first line of the pack's file NAME. */
#include <stdio.h>
#include <string.h>

#include <duskrun/duskrun.h>

int main(int argc, char** argv) {
  duskrun_registry* registry = NULL;
  duskrun_file* file = NULL;
  char name[512], text[256];
  uint32_t size = 0, got = 0;
  int32_t code;
  if (argc != 3 || strlen(argv[2]) + 6 > sizeof name) {
    printf("usage: c_host PACK NAME\n");
    return 2;
  }
  printf("c_host: library %d, header %d, threads %s\n", (int)duskrun_version(), (int)DUSKRUN_VERSION_NUMBER,
         duskrun_threading_model() == DUSKRUN_THREADS_SERIALIZED ? "serialized" : "unknown");
  if (duskrun_version() != DUSKRUN_VERSION_NUMBER) return 1;
  snprintf(name, sizeof name, "data/%s", argv[2]);
  code = duskrun_registry_create(&registry);
  if (code == DUSKRUN_OK) code = duskrun_mount_pack(registry, argv[1], "data", 0, NULL);
  if (code == DUSKRUN_OK) code = duskrun_open(registry, name, &file);
  if (code == DUSKRUN_OK) code = duskrun_size(file, &size);
  if (code == DUSKRUN_OK) code = duskrun_read(file, text, sizeof text - 1, &got);
  if (code == DUSKRUN_OK) {
    text[got] = '\0';
    text[strcspn(text, "\r\n")] = '\0';
    printf("%s: %u bytes: %s\n", name, (unsigned)size, text);
  } else {
    printf("%s: error %d (%s)\n", name, (int)code, duskrun_error_text(code));
  }
  duskrun_close(file);
  duskrun_registry_destroy(registry);
  return code == DUSKRUN_OK ? 0 : 1;
}
