/* Eight threads call the library at once, as a threaded host does: two read
   one file of a shared registry, two read different files of it, two each
   make, use and end a registry of their own, one mounts and unmounts a second
   pack in the shared registry, and one opens, closes and uses stale handles.
   Every byte read is compared with the pack's; the test runs under
   ThreadSanitizer as well.
     capi_threads_test <sample.pak> [rounds] */
#include <stdlib.h>
#include <string.h>

#include "capi_check.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>
#endif

/* RunThread's switch is written for this count: cases 0 to 6 have their own work and the default
   takes thread 7. A higher count would only add more threads running StaleHandles. */
#define THREADS 8

/* Each name must begin with the four letters "data", which ReadAndCompare cuts off to put another
   mount path in front. The third holds two-byte UTF-8 letters, so name conversion runs on the
   threads too. */
static const char* const kNames[] = {"data/text/hello.txt", "data/text/long.txt",
                                     "data/text/texte_\xC3\xA9t\xC3\xA9.txt"};
#define NAME_COUNT 3

/* What each file holds, read before the threads start. */
static char* expected[NAME_COUNT];
static uint32_t expectedSize[NAME_COUNT];

static const char* packPath;
static int rounds = 1000;
/* Created and mounted before the first thread starts and destroyed after the last has ended, so
   the threads can use it without checking it. */
static duskrun_registry* shared;

/* Failures of one thread, added up after they all end. */
static int threadFailures[THREADS];

/* Each thread writes only its own slot, so the counts need no lock. Printing stops after five
   failures, but counting goes on, so the total stays right. */
static void Fail(int thread, const char* what, int32_t code) {
  if (threadFailures[thread]++ < 5)
    printf("thread %d: %s gave %d (%s)\n", thread, what, (int)code, duskrun_error_text(code));
}

/* Reads name from registry (under prefix "data" or another mount path) in
   uneven pieces with seeks, and compares every byte. */
static void ReadAndCompare(int thread, duskrun_registry* registry, int which, const char* mountedAt) {
  char name[256];
  duskrun_file* file = NULL;
  char buffer[700];
  uint32_t position = 0, size = 0;
  int32_t code;
  /* Adding 4 skips "data": with mountedAt "extra", the first name becomes "extra/text/hello.txt". */
  snprintf(name, sizeof name, "%s%s", mountedAt, kNames[which] + 4);
  code = duskrun_open(registry, name, &file);
  if (code != DUSKRUN_OK) {
    Fail(thread, "open", code);
    return;
  }
  code = duskrun_size(file, &size);
  if (code != DUSKRUN_OK || size != expectedSize[which]) Fail(thread, "size", code);
  /* From a third in to the end, then from the start. */
  position = size / 3;
  code = duskrun_seek(file, position);
  if (code != DUSKRUN_OK) Fail(thread, "seek", code);
  for (;;) {
    uint32_t got = 0;
    /* The piece runs from 1 to 700 and changes with position and thread. In a file of 6240 bytes,
       thread 0 starts at 2080: 14560 % 700 is 560, so it asks for 561 bytes. The 1 matters: a
       piece of 0 could never come back short, and the loop would not end. */
    const uint32_t piece = 1 + (position * 7 + (uint32_t)thread) % (uint32_t)sizeof buffer;
    code = duskrun_read(file, buffer, piece, &got);
    if (code != DUSKRUN_OK) {
      Fail(thread, "read", code);
      break;
    }
    /* The range test comes first, so memcmp is not reached when a read claims more bytes than the
       file has left. */
    if (position + got > size || memcmp(buffer, expected[which] + position, got) != 0) {
      Fail(thread, "the bytes read", 0);
      break;
    }
    position += got;
    /* A short read is the only normal way out. If the last full piece ends exactly at the end of
       the file, the next read gets 0 bytes, which is short as well. */
    if (got < piece) {
      if (position != size) Fail(thread, "a short read before the end", 0);
      break;
    }
  }
  code = duskrun_seek(file, 0);
  if (code != DUSKRUN_OK) Fail(thread, "seek", code);
  {
    uint32_t got = 0;
    /* A file under 16 bytes is asked for just its own length, so got must equal piece for every
       size. */
    const uint32_t piece = size < 16 ? size : 16;
    code = duskrun_read(file, buffer, piece, &got);
    if (code != DUSKRUN_OK || got != piece || memcmp(buffer, expected[which], piece) != 0)
      Fail(thread, "reread", code);
  }
  code = duskrun_close(file);
  if (code != DUSKRUN_OK) Fail(thread, "close", code);
}

static void OwnRegistry(int thread) {
  duskrun_registry* registry = NULL;
  int32_t code = duskrun_registry_create(&registry);
  if (code != DUSKRUN_OK) {
    Fail(thread, "registry_create", code);
    return;
  }
  /* Thread 4 passes 0 and reads from the disk, while thread 5 passes 1 and loads the whole pack,
     so both ways of mounting run side by side. No mount handle is asked for; destroying the
     registry ends the mount. */
  code = duskrun_mount_pack(registry, packPath, "data", thread & 1, NULL);
  if (code != DUSKRUN_OK) Fail(thread, "mount", code);
  ReadAndCompare(thread, registry, 1, "data");
  ReadAndCompare(thread, registry, 2, "data");
  code = duskrun_registry_destroy(registry);
  if (code != DUSKRUN_OK) Fail(thread, "registry_destroy", code);
}

static void MountAndUnmount(int thread) {
  duskrun_mount* mount = NULL;
  int32_t code = duskrun_mount_pack(shared, packPath, "extra", 0, &mount);
  if (code != DUSKRUN_OK) {
    Fail(thread, "mount extra", code);
    return;
  }
  ReadAndCompare(thread, shared, 0, "extra");
  /* ReadAndCompare has closed its file by now. One left open would make this give
     DUSKRUN_ERROR_FILES_OPEN. */
  code = duskrun_unmount_pack(shared, mount);
  if (code != DUSKRUN_OK) Fail(thread, "unmount extra", code);
}

static void StaleHandles(int thread) {
  duskrun_file* file = NULL;
  uint32_t value = 0;
  duskrun_stat stat;
  int32_t code = duskrun_open(shared, kNames[0], &file);
  if (code != DUSKRUN_OK) {
    Fail(thread, "open", code);
    return;
  }
  if (duskrun_close(file) != DUSKRUN_OK) Fail(thread, "close", 0);
  /* From here on the handle is closed, and other threads may have opened files in the meantime. It
     must still be refused, even if its slot has a new object. */
  if (duskrun_read(file, &value, 1, &value) != DUSKRUN_ERROR_BAD_HANDLE) Fail(thread, "a stale read", 0);
  if (duskrun_close(file) != DUSKRUN_ERROR_BAD_HANDLE) Fail(thread, "a stale close", 0);
  if (duskrun_registry_destroy((duskrun_registry*)file) != DUSKRUN_ERROR_BAD_HANDLE)
    Fail(thread, "destroy", 0);
  code = duskrun_stat_name(shared, kNames[1], &stat);
  if (code != DUSKRUN_OK || stat.size != expectedSize[1]) Fail(thread, "stat", code);
  /* With capacity 0 and no array, the call only counts the children. */
  code = duskrun_list_folder(shared, "data/text", NULL, 0, &value);
  if (code != DUSKRUN_OK || value != 3) Fail(thread, "list", code);
}

static void RunThread(int thread) {
  int round;
  for (round = 0; round < rounds; ++round) {
    switch (thread) {
      case 0:
      case 1:
        ReadAndCompare(thread, shared, 1, "data"); /* one file, both threads */
        break;
      case 2:
      case 3:
        /* In the same round the two threads want different files: in round 0 thread 2 takes index
           2 and thread 3 takes 0. Nothing keeps their rounds in step, so they can still meet on
           one file. */
        ReadAndCompare(thread, shared, (round + thread) % NAME_COUNT, "data");
        break;
      case 4:
      case 5:
        OwnRegistry(thread);
        break;
      case 6:
        MountAndUnmount(thread);
        break;
      default:
        StaleHandles(thread);
        break;
    }
  }
}

#ifdef _WIN32
static DWORD WINAPI ThreadMain(void* argument) {
  RunThread((int)(intptr_t)argument);
  return 0;
}
#else
static void* ThreadMain(void* argument) {
  /* The pointer holds the thread's number itself. The address of main's loop variable would not
     do, as that changes while threads are starting. */
  RunThread((int)(intptr_t)argument);
  return NULL;
}
#endif

int main(int argc, char** argv) {
  int thread, which;
  if (argc < 2) {
    printf("usage: capi_threads_test <sample.pak> [rounds]\n");
    return 2;
  }
  packPath = argv[1];
  if (argc > 2) rounds = atoi(argv[2]);
  EXPECT_CODE(duskrun_threading_model(), DUSKRUN_THREADS_SERIALIZED);
  EXPECT_CODE(duskrun_registry_create(&shared), DUSKRUN_OK);
  EXPECT_CODE(duskrun_mount_pack(shared, packPath, "data", 0, NULL), DUSKRUN_OK);
  for (which = 0; which < NAME_COUNT; ++which) {
    duskrun_file* file = NULL;
    uint32_t got = 0;
    EXPECT_CODE(duskrun_open(shared, kNames[which], &file), DUSKRUN_OK);
    EXPECT_CODE(duskrun_size(file, &expectedSize[which]), DUSKRUN_OK);
    /* The extra byte keeps the request above zero for an empty file. It is not a terminator, so
       the contents must be compared by length. */
    expected[which] = (char*)malloc(expectedSize[which] + 1);
    EXPECT_CODE(duskrun_read(file, expected[which], expectedSize[which], &got), DUSKRUN_OK);
    EXPECT_TRUE(got == expectedSize[which]);
    EXPECT_CODE(duskrun_close(file), DUSKRUN_OK);
  }
  /* The size is tested first, so the 18 characters compared lie inside the buffer. */
  EXPECT_TRUE(expectedSize[1] == 6240 && strncmp(expected[1], "Line 001 of a text", 18) == 0);
  {
#ifdef _WIN32
    HANDLE threads[THREADS];
    for (thread = 0; thread < THREADS; ++thread) {
      threads[thread] = CreateThread(NULL, 0, ThreadMain, (void*)(intptr_t)thread, 0, NULL);
      EXPECT_TRUE(threads[thread] != NULL);
    }
    WaitForMultipleObjects(THREADS, threads, TRUE, INFINITE);
    for (thread = 0; thread < THREADS; ++thread) CloseHandle(threads[thread]);
#else
    pthread_t threads[THREADS];
    for (thread = 0; thread < THREADS; ++thread) {
      EXPECT_TRUE(pthread_create(&threads[thread], NULL, ThreadMain, (void*)(intptr_t)thread) == 0);
    }
    /* Only after the joins may main read threadFailures, destroy the registry and free the
       expected bytes, since running threads use all three. */
    for (thread = 0; thread < THREADS; ++thread) pthread_join(threads[thread], NULL);
#endif
  }
  for (thread = 0; thread < THREADS; ++thread) failures += threadFailures[thread];
  EXPECT_CODE(duskrun_registry_destroy(shared), DUSKRUN_OK);
  for (which = 0; which < NAME_COUNT; ++which) free(expected[which]);
  return Finish("C API threads OK");
}
