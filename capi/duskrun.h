/* The engine's File layer for C and every language that loads a C library
   (libduskrun.so, duskrun.dll with its import library libduskrun.dll.a).
   Every function returns 0 or an error code, which duskrun_error_text
   explains; nothing throws and no argument crashes it. Handles are opaque
   numbers that carry their kind and a generation: a handle of the wrong kind,
   a closed one, or an old one whose slot a new object holds gives 2201, as do
   null handles (except that duskrun_close(NULL) and duskrun_registry_destroy(NULL)
   succeed and do nothing). On failure an output handle is set to null and an
   output count to 0.
   Paths on the disk (packs, names files, loose files) are UTF-8 and go to the
   system as it spells paths: the bytes as they are on POSIX, UTF-16 through
   the wide calls on Windows. Names inside packs are UTF-8 that must fit
   Windows-1252, the encoding of names in packs; A-Z fold to a-z and '\' is '/'.
   Threads: every function may be called from any thread at any time
   (duskrun_threading_model); the library serializes its calls with one lock.
   A file handle has one read position, shared by the threads that use it. */
#ifndef DUSKRUN_DUSKRUN_H
#define DUSKRUN_DUSKRUN_H

#include <stdint.h>

#if defined(_WIN32)
#if defined(DUSKRUN_C_API_BUILD)
#define DUSKRUN_API __declspec(dllexport)
#else
#define DUSKRUN_API __declspec(dllimport)
#endif
#else
#define DUSKRUN_API __attribute__((visibility("default")))
#endif

/* This header's version: MAJOR * 10000 + MINOR * 100 + PATCH; duskrun_version() gives the library's. */
#define DUSKRUN_VERSION_NUMBER 10000

#ifdef __cplusplus
extern "C" {
#endif

typedef struct duskrun_registry duskrun_registry; /* mounted packs */
typedef struct duskrun_mount duskrun_mount;       /* one mounted pack */
typedef struct duskrun_file duskrun_file;         /* one open file */

/* Codes: 0, the File layer's 2001-2009, a refused mount 2101-2110 (2100 plus
   the mount error), and the C interface's own below. */
#define DUSKRUN_OK 0
#define DUSKRUN_ERROR_MOUNT_BASE 2100
#define DUSKRUN_ERROR_BAD_HANDLE 2201   /* null, closed, stale, of another kind or never made */
#define DUSKRUN_ERROR_BAD_ARGUMENT 2202 /* a null pointer where one is needed */
#define DUSKRUN_ERROR_FILES_OPEN 2203   /* unmount: a file still reads from the pack */
#define DUSKRUN_ERROR_SEEK_OUTSIDE 2204 /* before 0 or past the end */
#define DUSKRUN_ERROR_OUT_OF_MEMORY 2205
/* packs-only: the name is absolute, or its ".." climbs above the root */
#define DUSKRUN_ERROR_OUTSIDE_PACKS 2206
#define DUSKRUN_ERROR_NO_ENTRY 2207 /* no entry with that number in the mount */

/* What duskrun_stat and duskrun_list report. */
#define DUSKRUN_KIND_MISSING 0
#define DUSKRUN_KIND_FILE 1
#define DUSKRUN_KIND_FOLDER 2

typedef struct duskrun_stat {
  int32_t kind;
  uint32_t size;        /* bytes a reader gets */
  uint32_t stored_size; /* bytes in the pack; on disk the size */
  int32_t compressed;
  int32_t in_pack; /* 1: a mounted pack serves the name; 0: the disk */
} duskrun_stat;

typedef struct duskrun_child {
  uint32_t name_crc;
  int32_t kind;
  uint32_t size;
  uint32_t stored_size;
  int32_t compressed;
  char name[256]; /* UTF-8 when a known name matches name_crc, else "" */
} duskrun_child;

/* DUSKRUN_VERSION_MAJOR * 10000 + MINOR * 100 + PATCH of the library. */
DUSKRUN_API int32_t duskrun_version(void);
/* A short English text for any code; never null. */
DUSKRUN_API const char* duskrun_error_text(int32_t code);

#define DUSKRUN_THREADS_SERIALIZED 1
/* The thread model: DUSKRUN_THREADS_SERIALIZED, every function may be called from any thread at any time. */
DUSKRUN_API int32_t duskrun_threading_model(void);

DUSKRUN_API int32_t duskrun_registry_create(duskrun_registry** registry);
/* Unmounts everything; files still open from its packs fail later reads and
   their close with 2007. */
DUSKRUN_API int32_t duskrun_registry_destroy(duskrun_registry* registry);
/* Non-zero: opening a stored entry checks its bytes first (2009). Off at start. */
DUSKRUN_API int32_t duskrun_registry_check_data_sum(duskrun_registry* registry, int32_t on);
/* A name whose last component names the children duskrun_list finds by CRC. */
DUSKRUN_API int32_t duskrun_registry_add_known_name(duskrun_registry* registry, const char* name);

/* Non-zero: names are served by the mounted packs alone (no disk fallback); absolute names and names whose
   ".." climbs above the root give DUSKRUN_ERROR_OUTSIDE_PACKS. Off at start. */
DUSKRUN_API int32_t duskrun_registry_packs_only(duskrun_registry* registry, int32_t on);

/* Reads a names file (UTF-8, one name per line, as pakforge writes it) and adds each name as a known name;
 *added (may be null) gets how many names were added. names_path is a disk path (the system's). */
DUSKRUN_API int32_t duskrun_registry_load_names(duskrun_registry* registry, const char* names_path,
                                                uint32_t* added);

/* Mounts the pack file pack_path at mount_path (names under it are served by
   the pack); load_to_memory reads the whole pack at once. mount may be null. */
DUSKRUN_API int32_t duskrun_mount_pack(duskrun_registry* registry, const char* pack_path,
                                       const char* mount_path, int32_t load_to_memory, duskrun_mount** mount);
DUSKRUN_API int32_t duskrun_unmount_pack(duskrun_registry* registry, duskrun_mount* mount);

/* The mounted packs first (later mounts after earlier ones), then the disk
   unless the registry serves packs only. */
DUSKRUN_API int32_t duskrun_stat_name(duskrun_registry* registry, const char* name, duskrun_stat* stat);
/* Fills up to capacity children of a folder of the mounted packs; *count gets
   how many there are (children may be null when capacity is 0). */
DUSKRUN_API int32_t duskrun_list_folder(duskrun_registry* registry, const char* folder,
                                        duskrun_child* children, uint32_t capacity, uint32_t* count);

DUSKRUN_API int32_t duskrun_open(duskrun_registry* registry, const char* name, duskrun_file** file);
/* Reads up to size bytes; *bytes_read is less than size only at the end. */
DUSKRUN_API int32_t duskrun_read(duskrun_file* file, void* buffer, uint32_t size, uint32_t* bytes_read);
DUSKRUN_API int32_t duskrun_seek(duskrun_file* file, int64_t position);
DUSKRUN_API int32_t duskrun_tell(duskrun_file* file, uint32_t* position);
DUSKRUN_API int32_t duskrun_size(duskrun_file* file, uint32_t* size);
/* Frees the handle whatever the result. */
DUSKRUN_API int32_t duskrun_close(duskrun_file* file);

typedef struct duskrun_entry {
  uint32_t number; /* index in the pack's directory; 0 is the root folder */
  uint32_t parent; /* number of the folder that holds it (the root's: 0) */
  uint32_t name_crc;
  int32_t kind;         /* DUSKRUN_KIND_FILE or DUSKRUN_KIND_FOLDER */
  uint32_t size;        /* bytes a reader gets */
  uint32_t stored_size; /* bytes in the pack */
  int32_t compressed;
  char path[1024]; /* UTF-8 path inside the pack, '/' separated, when every folder on the way and the entry
                      itself have known names; "" otherwise (and for the root) */
} duskrun_entry;

/* How many entries the mounted pack's directory has (the root included). */
DUSKRUN_API int32_t duskrun_mount_entry_count(duskrun_mount* mount, uint32_t* count);
/* Fills *entry for entry `number` of the mount; DUSKRUN_ERROR_NO_ENTRY past the end. */
DUSKRUN_API int32_t duskrun_mount_entry(duskrun_mount* mount, uint32_t number, duskrun_entry* entry);
/* Opens file entry `number` of the mount; a folder gives 2006, past the end DUSKRUN_ERROR_NO_ENTRY. */
DUSKRUN_API int32_t duskrun_open_entry(duskrun_mount* mount, uint32_t number, duskrun_file** file);

#ifdef __cplusplus
}
#endif

#endif
