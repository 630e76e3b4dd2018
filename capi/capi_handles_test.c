/* Handles the way an untyped host mixes them up: every function that takes a
   handle is called with a handle of each other kind, a closed one, and a stale
   one whose slot a new object holds by now. Each call must give 2201 and leave
   the live objects as they were.
     capi_handles_test <sample.pak> */
#include <string.h>

#include "capi_check.h"

#define NAME "data/text/hello.txt"
/* 26 characters plus the carriage return and line feed make the 28 bytes that ReadsHello expects. */
#define HELLO "Hello from inside the pack\r\n"

/* One function of the interface with every argument but its handle valid. */
typedef int32_t (*HandleCall)(void* handle);

/* The void pointer lets one table hand any kind of handle to any function, past the compiler's
   type check. Some of these calls would destroy or close a live object if the handle were
   accepted, which the checks made afterwards would show. */
static int32_t CallDestroy(void* h) { return duskrun_registry_destroy((duskrun_registry*)h); }
static int32_t CallCheckDataSum(void* h) { return duskrun_registry_check_data_sum((duskrun_registry*)h, 1); }
static int32_t CallPacksOnly(void* h) { return duskrun_registry_packs_only((duskrun_registry*)h, 0); }
static int32_t CallAddKnownName(void* h) {
  return duskrun_registry_add_known_name((duskrun_registry*)h, "x");
}
static int32_t CallLoadNames(void* h) {
  uint32_t added = 0;
  /* The file need not exist: a bad handle is the expected answer whatever the name. */
  return duskrun_registry_load_names((duskrun_registry*)h, "names.txt", &added);
}
static int32_t CallMount(void* h) {
  duskrun_mount* mount = NULL;
  return duskrun_mount_pack((duskrun_registry*)h, "x.pak", "x", 0, &mount);
}
static int32_t CallStat(void* h) {
  duskrun_stat stat;
  return duskrun_stat_name((duskrun_registry*)h, NAME, &stat);
}
static int32_t CallList(void* h) {
  uint32_t count = 0;
  /* Null children with a capacity of 0 is the valid way to ask for the count alone, so the handle
     is the only fault in the call. */
  return duskrun_list_folder((duskrun_registry*)h, "data", NULL, 0, &count);
}
static int32_t CallOpen(void* h) {
  duskrun_file* file = NULL;
  return duskrun_open((duskrun_registry*)h, NAME, &file);
}
static int32_t CallEntryCount(void* h) {
  uint32_t count = 0;
  return duskrun_mount_entry_count((duskrun_mount*)h, &count);
}
static int32_t CallEntry(void* h) {
  duskrun_entry entry;
  return duskrun_mount_entry((duskrun_mount*)h, 0, &entry);
}
static int32_t CallOpenEntry(void* h) {
  duskrun_file* file = NULL;
  /* Entry 4 is within the 7 entries the sample pack is expected to have, so the number itself
     gives no cause for refusal. */
  return duskrun_open_entry((duskrun_mount*)h, 4, &file);
}
static int32_t CallRead(void* h) {
  char bytes[8];
  uint32_t got = 0;
  return duskrun_read((duskrun_file*)h, bytes, sizeof bytes, &got);
}
static int32_t CallSeek(void* h) { return duskrun_seek((duskrun_file*)h, 1); }
static int32_t CallTell(void* h) {
  uint32_t position = 0;
  return duskrun_tell((duskrun_file*)h, &position);
}
static int32_t CallSize(void* h) {
  uint32_t size = 0;
  return duskrun_size((duskrun_file*)h, &size);
}
/* The tables must not pass null here, since duskrun_close accepts null and returns success. */
static int32_t CallClose(void* h) { return duskrun_close((duskrun_file*)h); }

/* The values index the rows of the handle tables below, and kKinds is their size. */
enum Kind { kRegistry, kMount, kFile, kKinds };

static const struct {
  const char* name;
  HandleCall call;
  /* The kind the function accepts, not the kind it is given; it picks the row of handles to try. */
  enum Kind kind;
} kCalls[] = {
    {"registry_destroy", CallDestroy, kRegistry},
    {"registry_check_data_sum", CallCheckDataSum, kRegistry},
    {"registry_packs_only", CallPacksOnly, kRegistry},
    {"registry_add_known_name", CallAddKnownName, kRegistry},
    {"registry_load_names", CallLoadNames, kRegistry},
    {"mount_pack", CallMount, kRegistry},
    {"stat_name", CallStat, kRegistry},
    {"list_folder", CallList, kRegistry},
    {"open", CallOpen, kRegistry},
    {"mount_entry_count", CallEntryCount, kMount},
    {"mount_entry", CallEntry, kMount},
    {"open_entry", CallOpenEntry, kMount},
    {"read", CallRead, kFile},
    {"seek", CallSeek, kFile},
    {"tell", CallTell, kFile},
    {"size", CallSize, kFile},
    {"close", CallClose, kFile},
};

/* Calls every function of its kind's column with each handle of bad[kind]. */
static void EveryCallRefuses(void* const bad[kKinds][kKinds], int badCount, const char* what) {
  size_t c;
  int i;
  for (c = 0; c < sizeof kCalls / sizeof kCalls[0]; ++c) {
    for (i = 0; i < badCount; ++i) {
      /* For "read", whose kind is kFile, this takes row 2, which in the wrong-kind test holds the
         registry and the mount. */
      void* handle = bad[kCalls[c].kind][i];
      const int32_t code = kCalls[c].call(handle);
      if (code != DUSKRUN_ERROR_BAD_HANDLE) {
        /* EXPECT_CODE would print the same line and expression for every function, so the failing
           call is named here and added to the same count. */
        printf("%s with %s handle %d gave %d (%s)\n", kCalls[c].name, what, i, (int)code,
               duskrun_error_text(code));
        ++failures;
      }
    }
  }
}

/* The file reads hello.txt from its start, as a live object must still do. */
static void ReadsHello(duskrun_file* file) {
  char bytes[64];
  uint32_t got = 0;
  /* Starting from 0 makes the check independent of earlier reads and seeks, so it can be repeated
     on one file. */
  EXPECT_CODE(duskrun_seek(file, 0), DUSKRUN_OK);
  EXPECT_CODE(duskrun_read(file, bytes, sizeof bytes, &got), DUSKRUN_OK);
  /* The buffer holds 64 bytes, so a count of 28 also shows that the read stopped at the file's
     end. The count is tested first, so bytes that were never written are not compared. */
  EXPECT_TRUE(got == 28 && memcmp(bytes, HELLO, 28) == 0);
}

static void WrongKindsAreRefused(duskrun_registry* registry, duskrun_mount* mount, duskrun_file* file) {
  /* For each kind, the live handles of the other two kinds. */
  void* const wrong[kKinds][kKinds] = {{mount, file}, {registry, file}, {registry, mount}};
  uint32_t count = 0;
  /* Two handles per row: the third slot is null, which close and destroy accept, so passing it
     would count as a failure. */
  EveryCallRefuses(wrong, 2, "a wrong kind of");
  /* A refused call must also have had no effect, so the file and the mount are used once more. */
  ReadsHello(file);
  EXPECT_CODE(duskrun_mount_entry_count(mount, &count), DUSKRUN_OK);
  EXPECT_TRUE(count == 7);
}

static void ClosedAndStaleHandlesAreRefused(const char* pack) {
  duskrun_registry* registry = NULL;
  duskrun_registry* closedRegistry = NULL;
  duskrun_mount* mount = NULL;
  duskrun_mount* closedMount = NULL;
  duskrun_file* closedFile = NULL;
  duskrun_file* files[1200];
  int i;
  EXPECT_CODE(duskrun_registry_create(&closedRegistry), DUSKRUN_OK);
  EXPECT_CODE(duskrun_mount_pack(closedRegistry, pack, "data", 0, &closedMount), DUSKRUN_OK);
  EXPECT_CODE(duskrun_open(closedRegistry, NAME, &closedFile), DUSKRUN_OK);
  /* Closed from the inside out: the file, then its mount, then the registry. The variables keep
     their old values, which are the handles tried below. */
  EXPECT_CODE(duskrun_close(closedFile), DUSKRUN_OK);
  EXPECT_CODE(duskrun_unmount_pack(closedRegistry, closedMount), DUSKRUN_OK);
  EXPECT_CODE(duskrun_registry_destroy(closedRegistry), DUSKRUN_OK);
  {
    void* const closed[kKinds][kKinds] = {{closedRegistry}, {closedMount}, {closedFile}};
    /* Nothing new has been created yet, so these handles are tried before their slots can be
       reused. */
    EveryCallRefuses(closed, 1, "a closed");
  }

  /* Enough opens and closes that the closed handles' slots hold new objects. */
  EXPECT_CODE(duskrun_registry_create(&registry), DUSKRUN_OK);
  EXPECT_CODE(duskrun_mount_pack(registry, pack, "data", 0, &mount), DUSKRUN_OK);
  for (i = 0; i < 1200; ++i) EXPECT_CODE(duskrun_open(registry, NAME, &files[i]), DUSKRUN_OK);
  for (i = 0; i < 1200; ++i) EXPECT_CODE(duskrun_close(files[i]), DUSKRUN_OK);
  /* These stay open during the stale calls, so a stale handle taken for a new object would act on
     a live file. */
  for (i = 0; i < 200; ++i) EXPECT_CODE(duskrun_open(registry, NAME, &files[i]), DUSKRUN_OK);
  {
    /* The same three values as before; only what the table holds has changed. */
    void* const stale[kKinds][kKinds] = {{closedRegistry}, {closedMount}, {closedFile}};
    EveryCallRefuses(stale, 1, "a stale");
  }
  for (i = 0; i < 200; ++i) {
    /* A new file must not get the old handle's value, even in the same slot, or the old handle
       would work again. */
    EXPECT_TRUE(files[i] != closedFile);
    ReadsHello(files[i]);
    EXPECT_CODE(duskrun_close(files[i]), DUSKRUN_OK);
  }
  /* The mount is still in place here; destroying a registry does not require unmounting first. */
  EXPECT_CODE(duskrun_registry_destroy(registry), DUSKRUN_OK);
}

int main(int argc, char** argv) {
  duskrun_registry* registry = NULL;
  duskrun_mount* mount = NULL;
  duskrun_file* file = NULL;
  if (argc != 2) {
    printf("usage: capi_handles_test <sample.pak>\n");
    /* Wrong usage exits with 2, which sets it apart from the 1 that Finish gives for failed
       checks. */
    return 2;
  }
  EXPECT_CODE(duskrun_registry_create(&registry), DUSKRUN_OK);
  EXPECT_CODE(duskrun_mount_pack(registry, argv[1], "data", 0, &mount), DUSKRUN_OK);
  EXPECT_CODE(duskrun_open(registry, NAME, &file), DUSKRUN_OK);
  WrongKindsAreRefused(registry, mount, file);
  /* A mount of another registry is not this one's to unmount. */
  {
    duskrun_registry* other = NULL;
    EXPECT_CODE(duskrun_registry_create(&other), DUSKRUN_OK);
    /* Both handles are live and of the right kind, so only the ownership can be the reason for the
       refusal. Unmounting takes two handles and so does not fit the one-handle table; the next two
       calls put a wrong kind in each position in turn. */
    EXPECT_CODE(duskrun_unmount_pack(other, mount), DUSKRUN_ERROR_BAD_HANDLE);
    EXPECT_CODE(duskrun_unmount_pack(registry, (duskrun_mount*)file), DUSKRUN_ERROR_BAD_HANDLE);
    EXPECT_CODE(duskrun_unmount_pack((duskrun_registry*)mount, mount), DUSKRUN_ERROR_BAD_HANDLE);
    EXPECT_CODE(duskrun_registry_destroy(other), DUSKRUN_OK);
  }
  /* Success here shows that the refused unmounts, and destroying the other registry, left this
     file open. */
  EXPECT_CODE(duskrun_close(file), DUSKRUN_OK);
  EXPECT_CODE(duskrun_registry_destroy(registry), DUSKRUN_OK);
  ClosedAndStaleHandlesAreRefused(argv[1]);
  /* Null is nothing to free, as with free(). */
  EXPECT_CODE(duskrun_close(NULL), DUSKRUN_OK);
  EXPECT_CODE(duskrun_registry_destroy(NULL), DUSKRUN_OK);
  return Finish("C API handles OK");
}
