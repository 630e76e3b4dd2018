/* The C interface from a C program: reads a stored and a compressed file of a
   mounted pack, lists and stats names, and hands the library every kind of
   bad input, each of which must come back as a code with a text.
     capi_test <sample.pak> <path for a damaged pack> */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "capi_check.h"
#include <duskrun/duskrun.h>
#include <duskrun/version.h>

/* Reads the whole file name into a new buffer; *size gets its length. */
static char* ReadWhole(duskrun_registry* registry, const char* name, uint32_t* size) {
  duskrun_file* file = NULL;
  char* bytes;
  uint32_t got = 0;
  EXPECT_CODE(duskrun_open(registry, name, &file), DUSKRUN_OK);
  EXPECT_CODE(duskrun_size(file, size), DUSKRUN_OK);
  bytes = (char*)malloc(*size + 1);
  /* Asks for 100 bytes more than the file has; the read must stop at the end and report the true
     size. The buffer has one spare byte, for the terminator, so it relies on that stop. */
  EXPECT_CODE(duskrun_read(file, bytes, *size + 100, &got), DUSKRUN_OK);
  EXPECT_TRUE(got == *size);
  bytes[got] = '\0';
  EXPECT_CODE(duskrun_close(file), DUSKRUN_OK);
  return bytes;
}

static void ReadsStoredAndCompressed(duskrun_registry* registry) {
  uint32_t size = 0;
  char* hello = ReadWhole(registry, "data/text/hello.txt", &size);
  EXPECT_TRUE(size == 28 && strcmp(hello, "Hello from inside the pack\r\n") == 0);
  free(hello);
  {
    /* Names inside a pack match whatever their case, and a backslash separates folders as a slash
       does. */
    char* text = ReadWhole(registry, "DATA\\Text\\Long.TXT", &size);
    EXPECT_TRUE(size == 6240 && strncmp(text, "Line 001 of a text", 18) == 0);
    EXPECT_TRUE(strncmp(text + 6240 - 52, "Line 120", 8) == 0);
    free(text);
  }
  {
    /* The name is given in UTF-8, with two bytes for each accented letter, though the pack's names
       are Windows-1252. */
    char* accented = ReadWhole(registry, "data/text/texte_\xC3\xA9t\xC3\xA9.txt", &size);
    EXPECT_TRUE(size == 8 && strcmp(accented, "accents\n") == 0);
    free(accented);
  }
}

static void StatsAndLists(duskrun_registry* registry) {
  duskrun_stat stat;
  duskrun_child children[4];
  uint32_t count = 0, i, named = 0;
  EXPECT_CODE(duskrun_stat_name(registry, "data/text/long.txt", &stat), DUSKRUN_OK);
  EXPECT_TRUE(stat.kind == DUSKRUN_KIND_FILE && stat.size == 6240 && stat.stored_size < 6240 &&
              stat.compressed && stat.in_pack);
  EXPECT_CODE(duskrun_stat_name(registry, "data/images", &stat), DUSKRUN_OK);
  EXPECT_TRUE(stat.kind == DUSKRUN_KIND_FOLDER && stat.in_pack);
  /* The stat is filled even though the call fails: kind says the name is missing. */
  EXPECT_CODE(duskrun_stat_name(registry, "data/none", &stat), 2002);
  EXPECT_TRUE(stat.kind == DUSKRUN_KIND_MISSING);

  /* One name comes without its folder and one with it; both must end up naming children of
     data/text in the listing. */
  EXPECT_CODE(duskrun_registry_add_known_name(registry, "texte_\xC3\xA9t\xC3\xA9.txt"), DUSKRUN_OK);
  EXPECT_CODE(duskrun_registry_add_known_name(registry, "text/hello.txt"), DUSKRUN_OK);
  EXPECT_CODE(duskrun_list_folder(registry, "data/text", NULL, 0, &count), DUSKRUN_OK);
  EXPECT_TRUE(count == 3);
  /* Room for 2 of the 3 children is not an error. The call after it has room for 4 and gets them
     all, which also keeps the loop inside the array. */
  EXPECT_CODE(duskrun_list_folder(registry, "data/text", children, 2, &count), DUSKRUN_OK);
  EXPECT_CODE(duskrun_list_folder(registry, "data/text", children, 4, &count), DUSKRUN_OK);
  for (i = 0; i < count; ++i) {
    if (strcmp(children[i].name, "hello.txt") == 0 && children[i].size == 28) ++named;
    if (strcmp(children[i].name, "texte_\xC3\xA9t\xC3\xA9.txt") == 0 && children[i].size == 8) ++named;
  }
  EXPECT_TRUE(named == 2);
  EXPECT_CODE(duskrun_list_folder(registry, "data", children, 4, &count), DUSKRUN_OK);
  /* A folder whose name the registry doesn't know is still listed with its kind, under an empty
     name. */
  EXPECT_TRUE(count == 2 && children[0].kind == DUSKRUN_KIND_FOLDER && children[0].name[0] == '\0');
  /* Listing a file gives the code of a missing name, not one of its own. */
  EXPECT_CODE(duskrun_list_folder(registry, "data/text/hello.txt", children, 4, &count), 2002);
}

static void SeeksInsideTheFileOnly(duskrun_registry* registry) {
  duskrun_file* file = NULL;
  uint32_t position = 0, got = 7;
  char byte = 0;
  EXPECT_CODE(duskrun_open(registry, "data/text/hello.txt", &file), DUSKRUN_OK);
  /* The file has 28 bytes, so positions 0 to 28 are valid: -1 and 29 fall just outside, while 28,
     the end itself, is accepted further down. */
  EXPECT_CODE(duskrun_seek(file, -1), DUSKRUN_ERROR_SEEK_OUTSIDE);
  EXPECT_CODE(duskrun_seek(file, 29), DUSKRUN_ERROR_SEEK_OUTSIDE);
  /* "Hello " takes bytes 0 to 5, so byte 6 is the 'f' of "from", and reading it moves the position
     to 7. */
  EXPECT_CODE(duskrun_seek(file, 6), DUSKRUN_OK);
  EXPECT_CODE(duskrun_read(file, &byte, 1, &got), DUSKRUN_OK);
  EXPECT_TRUE(byte == 'f' && got == 1);
  EXPECT_CODE(duskrun_tell(file, &position), DUSKRUN_OK);
  EXPECT_TRUE(position == 7);
  EXPECT_CODE(duskrun_read(file, &byte, 0, &got), DUSKRUN_OK);
  EXPECT_TRUE(got == 0);
  {
    /* A size of 4 GiB - 1 reads no further than the file's end. */
    char rest[64];
    /* 28 - 7 = 21 bytes are left, which fit in rest. Adding the size to the position in 32 bits
       would wrap to 6, so a limit worked out that way would fail here. */
    EXPECT_CODE(duskrun_read(file, rest, 0xFFFFFFFFu, &got), DUSKRUN_OK);
    EXPECT_TRUE(got == 21 && memcmp(rest, "rom inside the pack\r\n", 21) == 0);
    EXPECT_CODE(duskrun_seek(file, 7), DUSKRUN_OK);
  }
  EXPECT_CODE(duskrun_seek(file, 28), DUSKRUN_OK);
  /* Reading at the end is a success with 0 bytes, which is how a caller knows the file is
     finished. */
  EXPECT_CODE(duskrun_read(file, &byte, 1, &got), DUSKRUN_OK);
  EXPECT_TRUE(got == 0);
  EXPECT_CODE(duskrun_read(file, NULL, 1, &got), DUSKRUN_ERROR_BAD_ARGUMENT);
  EXPECT_CODE(duskrun_read(file, &byte, 1, NULL), DUSKRUN_ERROR_BAD_ARGUMENT);
  EXPECT_CODE(duskrun_close(file), DUSKRUN_OK);
  /* The handle is gone: every use is refused. */
  EXPECT_CODE(duskrun_read(file, &byte, 1, &got), DUSKRUN_ERROR_BAD_HANDLE);
  /* file still holds the old number. Handles are looked up in the table, not followed as pointers,
     so a closed one is simply not found. Closing it twice is therefore an error, unlike closing
     NULL. */
  EXPECT_CODE(duskrun_seek(file, 0), DUSKRUN_ERROR_BAD_HANDLE);
  EXPECT_CODE(duskrun_tell(file, &position), DUSKRUN_ERROR_BAD_HANDLE);
  EXPECT_CODE(duskrun_size(file, &position), DUSKRUN_ERROR_BAD_HANDLE);
  EXPECT_CODE(duskrun_close(file), DUSKRUN_ERROR_BAD_HANDLE);
}

static void RefusesBadInput(duskrun_registry* registry, const char* damagedPath) {
  duskrun_file* file = NULL;
  duskrun_stat stat;
  uint32_t value = 0;
  EXPECT_CODE(duskrun_registry_create(NULL), DUSKRUN_ERROR_BAD_ARGUMENT);
  /* Destroying or closing NULL does nothing and succeeds, as free does, so cleanup code needs no
     check. Other calls given a null handle refuse it. */
  EXPECT_CODE(duskrun_registry_destroy(NULL), DUSKRUN_OK);
  EXPECT_CODE(duskrun_mount_pack(NULL, "x.pak", "data", 0, NULL), DUSKRUN_ERROR_BAD_HANDLE);
  EXPECT_CODE(duskrun_unmount_pack(registry, NULL), DUSKRUN_ERROR_BAD_HANDLE);
  EXPECT_CODE(duskrun_open(NULL, "data/text/hello.txt", &file), DUSKRUN_ERROR_BAD_HANDLE);
  EXPECT_TRUE(file == NULL);
  EXPECT_CODE(duskrun_open(registry, "data/text/hello.txt", NULL), DUSKRUN_ERROR_BAD_ARGUMENT);
  /* A null name has a code of its own, 2001; a null place for the result is
     DUSKRUN_ERROR_BAD_ARGUMENT. */
  EXPECT_CODE(duskrun_open(registry, NULL, &file), 2001);
  EXPECT_CODE(duskrun_read(NULL, &value, 1, &value), DUSKRUN_ERROR_BAD_HANDLE);
  EXPECT_CODE(duskrun_close(NULL), DUSKRUN_OK);
  EXPECT_CODE(duskrun_stat_name(registry, "data/text/hello.txt", NULL), DUSKRUN_ERROR_BAD_ARGUMENT);
  /* NULL is fine only with room for 0, when just the count is wanted. Here the call claims room
     for 3. */
  EXPECT_CODE(duskrun_list_folder(registry, "data", NULL, 3, &value), DUSKRUN_ERROR_BAD_ARGUMENT);
  /* Names: malformed UTF-8, a character outside Windows-1252, a folder. */
  EXPECT_CODE(duskrun_open(registry, "data/text/\xC3", &file), 2008);
  EXPECT_CODE(duskrun_open(registry, "data/\xE4\xB8\xAD.txt", &file), 2008);
  EXPECT_CODE(duskrun_stat_name(registry, "data/\xFF", &stat), 2008);
  EXPECT_CODE(duskrun_open(registry, "data/text", &file), 2006);
  EXPECT_CODE(duskrun_open(registry, "data/none.txt", &file), 2002);
  EXPECT_CODE(duskrun_mount_pack(registry, "no-such.pak", "other", 0, NULL), DUSKRUN_ERROR_MOUNT_BASE + 1);
  {
    /* A pack whose directory does not match the CRC its header gives. */
    FILE* in = fopen(damagedPath, "wb");
    static const unsigned char header[16] = {'D', 'S', 'P', 'K', 1, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_TRUE(in != NULL);
    if (in) {
      /* The filler after the header is 7 * 24 = 168 bytes, so the mount finds a directory to check
         and fails on its CRC, not on a file that ends too soon. */
      unsigned char directory[7 * 24];
      memset(directory, 0x5A, sizeof directory);
      EXPECT_TRUE(fwrite(header, 1, sizeof header, in) == sizeof header);
      EXPECT_TRUE(fwrite(directory, 1, sizeof directory, in) == sizeof directory);
      /* Closed before the mount, so that the buffered bytes are on the disk when the library opens
         the file. */
      EXPECT_TRUE(fclose(in) == 0);
    }
    EXPECT_CODE(duskrun_mount_pack(registry, damagedPath, "damaged", 1, NULL), DUSKRUN_ERROR_MOUNT_BASE + 4);
    remove(damagedPath);
  }
  EXPECT_TRUE(strcmp(duskrun_error_text(2104), "the directory does not match its CRC") == 0);
  EXPECT_TRUE(strlen(duskrun_error_text(-5)) > 0);
}

/* Uses a registry of its own, since it destroys it with a file still open. */
static void ARegistryThatEndsDetachesItsFiles(const char* pack) {
  duskrun_registry* registry = NULL;
  duskrun_mount* mount = NULL;
  duskrun_file* file = NULL;
  uint32_t got = 0;
  char bytes[4];
  EXPECT_CODE(duskrun_registry_create(&registry), DUSKRUN_OK);
  EXPECT_CODE(duskrun_mount_pack(registry, pack, "data", 0, &mount), DUSKRUN_OK);
  EXPECT_CODE(duskrun_open(registry, "data/text/hello.txt", &file), DUSKRUN_OK);
  /* The open file blocks the unmount, but not the destroy that follows, which takes the mount with
     it: both handles are refused afterwards. */
  EXPECT_CODE(duskrun_unmount_pack(registry, mount), DUSKRUN_ERROR_FILES_OPEN);
  EXPECT_CODE(duskrun_registry_destroy(registry), DUSKRUN_OK);
  EXPECT_CODE(duskrun_registry_destroy(registry), DUSKRUN_ERROR_BAD_HANDLE);
  EXPECT_CODE(duskrun_unmount_pack(registry, mount), DUSKRUN_ERROR_BAD_HANDLE);
  /* The file's handle outlives the registry. It is still found, so the code is 2007 and not
     DUSKRUN_ERROR_BAD_HANDLE, and the close reports the same. */
  EXPECT_CODE(duskrun_read(file, bytes, 4, &got), 2007);
  EXPECT_CODE(duskrun_close(file), 2007);
}

int main(int argc, char** argv) {
  duskrun_registry* registry = NULL;
  duskrun_mount* mount = NULL;
  if (argc != 3) {
    printf("usage: capi_test <sample.pak> <path for a damaged pack>\n");
    return 2;
  }
  /* Two decimal digits each for minor and patch: 1.2.3 would be 10203. */
  EXPECT_TRUE(duskrun_version() ==
              DUSKRUN_VERSION_MAJOR * 10000 + DUSKRUN_VERSION_MINOR * 100 + DUSKRUN_VERSION_PATCH);
  EXPECT_TRUE(duskrun_version() == DUSKRUN_VERSION_NUMBER);
  EXPECT_TRUE(duskrun_threading_model() == DUSKRUN_THREADS_SERIALIZED);
  EXPECT_CODE(duskrun_registry_create(&registry), DUSKRUN_OK);
  EXPECT_CODE(duskrun_mount_pack(registry, argv[1], "data", 0, &mount), DUSKRUN_OK);
  ReadsStoredAndCompressed(registry);
  StatsAndLists(registry);
  SeeksInsideTheFileOnly(registry);
  RefusesBadInput(registry, argv[2]);
  /* Succeeds only if the tests above closed all the files they opened from this mount, so it also
     catches a forgotten close. */
  EXPECT_CODE(duskrun_unmount_pack(registry, mount), DUSKRUN_OK);
  EXPECT_CODE(duskrun_unmount_pack(registry, mount), DUSKRUN_ERROR_BAD_HANDLE);
  EXPECT_CODE(duskrun_registry_destroy(registry), DUSKRUN_OK);
  ARegistryThatEndsDetachesItsFiles(argv[1]);
  return Finish("C API OK");
}
