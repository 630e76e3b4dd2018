/* Disk paths as the system's and names kept inside the packs: a pack and a
   loose file in folders named in Spanish, Chinese and Russian mount and open;
   a UTF-8 name never opens the file its Windows-1252 spelling names; a
   packs-only registry refuses names that leave the packs; a names file lets a
   walk of the pack name every entry, and every entry opened by number reads
   the bytes its name reads.
     capi_paths_test <sample.pak> <scratch folder> */
#include <stdlib.h>
#include <string.h>

#include "capi_check.h"

#ifdef _WIN32
#include <direct.h>
#include <windows.h>
#else
#include <sys/stat.h>
#endif

/* The folder names: "josé", "数据" (data), "Игры" (games). */
static const char* const kFolders[] = {"jos\xC3\xA9", "\xE6\x95\xB0\xE6\x8D\xAE",
                                       "\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B"};

/* fopen for a UTF-8 path, as the test's own setup needs it on each system. */
static FILE* OpenUtf8(const char* path, const char* mode) {
#ifdef _WIN32
  /* A length of -1 converts the terminator too, so the wide text is a complete string. A path
     longer than the buffer makes the conversion return 0 and the open give NULL, instead of
     opening a shortened name. */
  wchar_t widePath[1024], wideMode[8];
  if (!MultiByteToWideChar(CP_UTF8, 0, path, -1, widePath, 1024)) return NULL;
  if (!MultiByteToWideChar(CP_UTF8, 0, mode, -1, wideMode, 8)) return NULL;
  return _wfopen(widePath, wideMode);
#else
  return fopen(path, mode);
#endif
}

/* The result is ignored on purpose: a folder left by an earlier run counts as an error for mkdir
   but does no harm here. If the folder really can't be made, WriteBytes reports it when the first
   file inside won't open. */
static void MakeFolder(const char* path) {
#ifdef _WIN32
  wchar_t wide[1024];
  if (MultiByteToWideChar(CP_UTF8, 0, path, -1, wide, 1024)) _wmkdir(wide);
#else
  mkdir(path, 0755);
#endif
}

/* Mode "wb" empties a file that already exists. Reruns rely on that, and so does
   ATruncatedPackGivesCodes, which shortens a mounted pack by writing its first 40 bytes over it.
   fclose is checked as well because buffered bytes may reach the disk, and fail, only there. */
static void WriteBytes(const char* path, const void* bytes, size_t size) {
  FILE* out = OpenUtf8(path, "wb");
  EXPECT_TRUE(out != NULL);
  if (!out) return;
  EXPECT_TRUE(fwrite(bytes, 1, size, out) == size);
  EXPECT_TRUE(fclose(out) == 0);
}

/* The whole of a file the library opens; *size gets its length. */
static char* ReadAll(duskrun_file* file, uint32_t* size) {
  char* bytes;
  uint32_t got = 0;
  *size = 0;
  EXPECT_CODE(duskrun_size(file, size), DUSKRUN_OK);
  /* The spare byte holds the terminator, so callers can use strcmp on text, and an empty file
     still gets a buffer. The handle must be freshly opened, since the read has to deliver the full
     size from the start. ReadAll closes the handle; the caller frees the buffer. */
  bytes = (char*)malloc(*size + 1);
  EXPECT_CODE(duskrun_read(file, bytes, *size, &got), DUSKRUN_OK);
  EXPECT_TRUE(got == *size);
  bytes[got] = '\0';
  EXPECT_CODE(duskrun_close(file), DUSKRUN_OK);
  return bytes;
}

/* The name goes through the registry, so one helper reads both an entry such as
   "data/text/hello.txt" and a loose file on the disk. */
static char* ReadName(duskrun_registry* registry, const char* name, uint32_t* size) {
  duskrun_file* file = NULL;
  EXPECT_CODE(duskrun_open(registry, name, &file), DUSKRUN_OK);
  return ReadAll(file, size);
}

/* Copies the sample pack and a loose file into each folder, then mounts and opens them from there. */
static void FoldersInAnyLanguage(const char* pack, const char* scratch) {
  char* packBytes;
  long packSize;
  size_t f;
  FILE* in = fopen(pack, "rb");
  EXPECT_TRUE(in != NULL);
  if (!in) return;
  fseek(in, 0, SEEK_END);
  packSize = ftell(in);
  fseek(in, 0, SEEK_SET);
  packBytes = (char*)malloc((size_t)packSize);
  EXPECT_TRUE(fread(packBytes, 1, (size_t)packSize, in) == (size_t)packSize);
  fclose(in);
  for (f = 0; f < sizeof kFolders / sizeof kFolders[0]; ++f) {
    char folder[512], packPath[600], loosePath[600];
    duskrun_registry* registry = NULL;
    duskrun_stat stat;
    uint32_t size = 0;
    char* text;
    int memory;
    /* folder holds at most 511 bytes, which leaves the 600-byte paths 88 to spare. The longest
       ending, "/loose " with the 8 bytes of the Russian name and ".txt", takes 19 and a
       terminator. */
    snprintf(folder, sizeof folder, "%s/%s", scratch, kFolders[f]);
    snprintf(packPath, sizeof packPath, "%s/sample.pak", folder);
    snprintf(loosePath, sizeof loosePath, "%s/loose %s.txt", folder, kFolders[f]);
    MakeFolder(folder);
    WriteBytes(packPath, packBytes, (size_t)packSize);
    /* The file's content is its own folder's name (5, 6 and 8 bytes), so reading the file of
       another folder would show. */
    WriteBytes(loosePath, kFolders[f], strlen(kFolders[f]));
    EXPECT_CODE(duskrun_registry_create(&registry), DUSKRUN_OK);
    /* Mounts the same pack twice, with the fourth argument 0 and then 1, and expects the same
       bytes from both. ReadName has closed its file before the unmount; a file still open would
       make it give DUSKRUN_ERROR_FILES_OPEN. */
    for (memory = 0; memory < 2; ++memory) {
      duskrun_mount* mount = NULL;
      EXPECT_CODE(duskrun_mount_pack(registry, packPath, "data", memory, &mount), DUSKRUN_OK);
      text = ReadName(registry, "data/text/hello.txt", &size);
      /* 26 characters and CR LF make 28: the line ending must come through untranslated. */
      EXPECT_TRUE(size == 28 && strcmp(text, "Hello from inside the pack\r\n") == 0);
      free(text);
      EXPECT_CODE(duskrun_unmount_pack(registry, mount), DUSKRUN_OK);
    }
    /* No pack is mounted any more, so this name can only be served from the disk. */
    text = ReadName(registry, loosePath, &size);
    EXPECT_TRUE(size == strlen(kFolders[f]) && strcmp(text, kFolders[f]) == 0);
    free(text);
    EXPECT_CODE(duskrun_stat_name(registry, loosePath, &stat), DUSKRUN_OK);
    EXPECT_TRUE(stat.kind == DUSKRUN_KIND_FILE && stat.size == size && !stat.in_pack);
    EXPECT_CODE(duskrun_stat_name(registry, folder, &stat), DUSKRUN_OK);
    EXPECT_TRUE(stat.kind == DUSKRUN_KIND_FOLDER && !stat.in_pack);
    {
      duskrun_file* file = NULL;
      /* A folder exists but has no bytes to read, so opening it gives 2006, not the 2002 of a
         missing name. Given as a pack, it gets the same code as a pack file that does not exist. */
      EXPECT_CODE(duskrun_open(registry, folder, &file), 2006);
      EXPECT_CODE(duskrun_mount_pack(registry, folder, "data", 0, NULL), DUSKRUN_ERROR_MOUNT_BASE + 1);
    }
    EXPECT_CODE(duskrun_registry_destroy(registry), DUSKRUN_OK);
  }
  free(packBytes);
}

#ifndef _WIN32
/* On POSIX the UTF-8 name and its Windows-1252 spelling are two files: the one asked for opens. */
static void TheFileAskedForOpens(const char* scratch) {
  char utf8[600], cp1252[600];
  duskrun_registry* registry = NULL;
  uint32_t size = 0;
  char* text;
  snprintf(utf8, sizeof utf8, "%s/caf\xC3\xA9.txt", scratch);
  snprintf(cp1252, sizeof cp1252, "%s/caf\xE9.txt", scratch);
  /* Both files exist, so a library that turned the name into Windows-1252 before going to the disk
     would still open something. Only the content tells: it would read "windows-1252" instead of
     "utf-8". */
  WriteBytes(utf8, "utf-8", 5);
  WriteBytes(cp1252, "windows-1252", 12);
  EXPECT_CODE(duskrun_registry_create(&registry), DUSKRUN_OK);
  text = ReadName(registry, utf8, &size);
  EXPECT_TRUE(strcmp(text, "utf-8") == 0);
  free(text);
  EXPECT_CODE(duskrun_registry_destroy(registry), DUSKRUN_OK);
}
#endif

/* Switches the setting on and off again on a live registry with a pack mounted, to show that it
   takes effect at once and leaves the mounts alone. Needs the pack copies FoldersInAnyLanguage
   wrote under scratch. */
static void PacksOnlyKeepsNamesInside(const char* pack, const char* scratch) {
  /* packsOnly is the code both open and stat must give while the setting is on. Climbing is judged
     by where it leads: data/../../secret.txt goes from data to the top and then above it, so it is
     refused, while data/text/../text/hello.txt comes back to data/text and opens. A character
     Windows-1252 lacks gives 2008, apart from the 2002 of a name that is merely not there. */
  static const struct {
    const char* name;
    int32_t packsOnly;
  } kNames[] = {
      {"/etc/passwd", DUSKRUN_ERROR_OUTSIDE_PACKS},
      {"g/../../../../../etc/hostname", DUSKRUN_ERROR_OUTSIDE_PACKS},
      {"data/../../secret.txt", DUSKRUN_ERROR_OUTSIDE_PACKS},
      {"..\\secret.txt", DUSKRUN_ERROR_OUTSIDE_PACKS},
      {"\\\\server\\share\\x.txt", DUSKRUN_ERROR_OUTSIDE_PACKS},
      {"C:\\Windows\\win.ini", DUSKRUN_ERROR_OUTSIDE_PACKS},
      {"capi_paths_disk.txt", 2002}, /* on the disk, not in a pack */
      {"data/none.txt", 2002},
      {"data/\xE4\xB8\xAD.txt", 2008},
      {"data/text/../text/hello.txt", DUSKRUN_OK},
      {"DATA\\TEXT\\HELLO.TXT", DUSKRUN_OK},
  };
  duskrun_registry* registry = NULL;
  char loose[600];
  size_t i;
  /* Written to the working directory, so its bare name has no leading slash, drive or ".." to be
     refused for. With the setting on it must give 2002, as if it did not exist. */
  WriteBytes("capi_paths_disk.txt", "disk", 4);
  EXPECT_CODE(duskrun_registry_create(&registry), DUSKRUN_OK);
  EXPECT_CODE(duskrun_mount_pack(registry, pack, "data", 0, NULL), DUSKRUN_OK);
  /* Off at start: the disk serves what the packs lack. */
  {
    duskrun_file* file = NULL;
    EXPECT_CODE(duskrun_open(registry, "capi_paths_disk.txt", &file), DUSKRUN_OK);
    EXPECT_CODE(duskrun_close(file), DUSKRUN_OK);
  }
  EXPECT_CODE(duskrun_registry_packs_only(registry, 1), DUSKRUN_OK);
  for (i = 0; i < sizeof kNames / sizeof kNames[0]; ++i) {
    /* Starts at NULL for each name, so the check after the calls sees what this open did and not
       what the one before left. */
    duskrun_file* file = NULL;
    duskrun_stat stat;
    const int32_t opened = duskrun_open(registry, kNames[i].name, &file);
    const int32_t statted = duskrun_stat_name(registry, kNames[i].name, &stat);
    if (opened != kNames[i].packsOnly || statted != kNames[i].packsOnly) {
      printf("packs only: %s opened %d, stat %d, expected %d\n", kNames[i].name, (int)opened, (int)statted,
             (int)kNames[i].packsOnly);
      ++failures;
    }
    EXPECT_TRUE((file != NULL) == (opened == DUSKRUN_OK));
    /* Closing NULL gives DUSKRUN_OK, so this line serves the refused names as well as the opened
       ones. */
    EXPECT_CODE(duskrun_close(file), DUSKRUN_OK);
  }
  {
    uint32_t count = 0;
    /* A null array with room for 0 asks for the count alone. "/" is the disk's root and is
       refused; "data/text/.." leads back to data, whose two children are counted. */
    EXPECT_CODE(duskrun_list_folder(registry, "/", NULL, 0, &count), DUSKRUN_ERROR_OUTSIDE_PACKS);
    EXPECT_CODE(duskrun_list_folder(registry, "data/text/..", NULL, 0, &count), DUSKRUN_OK);
    EXPECT_TRUE(count == 2);
  }
  /* This copy of the pack was written by FoldersInAnyLanguage, which must have run first. */
  snprintf(loose, sizeof loose, "%s/%s/sample.pak", scratch, kFolders[0]);
  /* Mounting takes a disk path whatever the registry serves. */
  EXPECT_CODE(duskrun_mount_pack(registry, loose, "more", 0, NULL), DUSKRUN_OK);
  EXPECT_CODE(duskrun_registry_packs_only(registry, 0), DUSKRUN_OK);
  {
    duskrun_file* file = NULL;
    EXPECT_CODE(duskrun_open(registry, "capi_paths_disk.txt", &file), DUSKRUN_OK);
    EXPECT_CODE(duskrun_close(file), DUSKRUN_OK);
  }
  EXPECT_CODE(duskrun_registry_destroy(registry), DUSKRUN_OK);
  remove("capi_paths_disk.txt");
}

/* With a names file loaded, every entry has its path; opened by number, it reads what its name reads. */
static void WalksAndOpensEveryEntry(const char* pack, const char* scratch) {
  /* The first line ends in CR LF, the others in LF alone. If the CR stayed in the name,
     text/hello.txt would match no entry and the walk would count 2 named files instead of 3. The
     names start inside the pack, without the "data" it is mounted under. */
  static const char kNamesFile[] = "text/hello.txt\r\ntext/long.txt\ntext/texte_\xC3\xA9t\xC3\xA9.txt\n";
  char namesPath[600];
  duskrun_registry* registry = NULL;
  duskrun_mount* mount = NULL;
  duskrun_entry entry;
  uint32_t count = 0, number, added = 0, files = 0, named = 0;
  /* The names file lies in the Chinese folder, so loading it also takes a UTF-8 disk path. */
  snprintf(namesPath, sizeof namesPath, "%s/%s/names.txt", scratch, kFolders[1]);
  WriteBytes(namesPath, kNamesFile, sizeof kNamesFile - 1);
  EXPECT_CODE(duskrun_registry_create(&registry), DUSKRUN_OK);
  EXPECT_CODE(duskrun_mount_pack(registry, pack, "data", 0, &mount), DUSKRUN_OK);
  /* Asked for before the names are loaded on purpose: paths are cached per mount, and the walk
     below passes only if the load makes the mount fill them again. */
  EXPECT_CODE(duskrun_mount_entry(mount, 4, &entry), DUSKRUN_OK);
  EXPECT_TRUE(entry.path[0] == '\0'); /* no names yet */
  EXPECT_CODE(duskrun_registry_load_names(registry, namesPath, &added), DUSKRUN_OK);
  EXPECT_TRUE(added == 3);
  /* A folder is no names file. The count must drop from 3 to 0, so a failed load doesn't leave the
     last result behind. */
  EXPECT_CODE(duskrun_registry_load_names(registry, scratch, &added), 2006);
  EXPECT_TRUE(added == 0);
  EXPECT_CODE(duskrun_mount_entry_count(mount, &count), DUSKRUN_OK);
  /* Three folders and four files. */
  EXPECT_TRUE(count == 7);
  for (number = 0; number < count; ++number) {
    duskrun_file* file = NULL;
    EXPECT_CODE(duskrun_mount_entry(mount, number, &entry), DUSKRUN_OK);
    /* A folder has a lower number than what it holds, so a walk in number order has met the parent
       first. Entry 0 has nothing before it and is exempt. */
    EXPECT_TRUE(entry.number == number && (number == 0 || entry.parent < number));
    if (entry.kind == DUSKRUN_KIND_FOLDER) {
      EXPECT_CODE(duskrun_open_entry(mount, number, &file), 2006);
      EXPECT_TRUE(file == NULL);
      continue;
    }
    ++files;
    EXPECT_CODE(duskrun_open_entry(mount, number, &file), DUSKRUN_OK);
    {
      uint32_t size = 0, byName = 0;
      char* bytes = ReadAll(file, &size);
      EXPECT_TRUE(size == entry.size);
      /* An entry without a known name still opens by number; there is just no name to compare it
         with. That is the case for one of the four files. */
      if (entry.path[0] != '\0') {
        char name[1100];
        char* expected;
        snprintf(name, sizeof name, "data/%s", entry.path);
        expected = ReadName(registry, name, &byName);
        /* Compares by size and memcmp because an entry's bytes need not be text and may hold
           zeros, where strcmp would stop early. */
        EXPECT_TRUE(byName == size && memcmp(bytes, expected, size) == 0);
        free(expected);
        ++named;
      }
      free(bytes);
    }
  }
  EXPECT_TRUE(files == 4 && named == 3);
  /* The names file has no line for "text" itself: the folder's path follows from the names of the
     files in it, and is not counted in added. */
  EXPECT_CODE(duskrun_mount_entry(mount, 2, &entry), DUSKRUN_OK);
  EXPECT_TRUE(strcmp(entry.path, "text") == 0 && entry.kind == DUSKRUN_KIND_FOLDER);
  EXPECT_CODE(duskrun_mount_entry(mount, count, &entry), DUSKRUN_ERROR_NO_ENTRY);
  /* Besides count, the first number past the end, tries the largest uint32_t, where adding 1 would
     wrap to 0 and could pass a careless range check. */
  EXPECT_CODE(duskrun_mount_entry(mount, 0xFFFFFFFFu, &entry), DUSKRUN_ERROR_NO_ENTRY);
  {
    duskrun_file* file = NULL;
    EXPECT_CODE(duskrun_open_entry(mount, count, &file), DUSKRUN_ERROR_NO_ENTRY);
    EXPECT_CODE(duskrun_mount_entry(mount, 0, NULL), DUSKRUN_ERROR_BAD_ARGUMENT);
    EXPECT_CODE(duskrun_mount_entry_count(mount, NULL), DUSKRUN_ERROR_BAD_ARGUMENT);
    EXPECT_CODE(duskrun_open_entry(mount, 4, NULL), DUSKRUN_ERROR_BAD_ARGUMENT);
    /* The null name is what is refused here. The count is optional: the next call passes NULL for
       it too and gets as far as finding no such file. */
    EXPECT_CODE(duskrun_registry_load_names(registry, NULL, NULL), DUSKRUN_ERROR_BAD_ARGUMENT);
    EXPECT_CODE(duskrun_registry_load_names(registry, "no-such-names.txt", NULL), 2002);
  }
  /* The pack is still mounted: a registry can be destroyed without unmounting first. */
  EXPECT_CODE(duskrun_registry_destroy(registry), DUSKRUN_OK);
}

/* A pack cut short while it is mounted: a read or open gives a code, or (from
   what the C library buffered at the mount) the entry's own bytes; never other
   bytes. */
static void ATruncatedPackGivesCodes(const char* scratch) {
  char path[600], source[600];
  duskrun_registry* registry = NULL;
  duskrun_file* file = NULL;
  char bytes[64];
  uint32_t got = 7;
  FILE* in;
  long size;
  char* packBytes;
  /* Starts from the copy FoldersInAnyLanguage left in the first folder, and cuts a second copy, so
     the sample itself stays whole. */
  snprintf(source, sizeof source, "%s/%s/sample.pak", scratch, kFolders[0]);
  snprintf(path, sizeof path, "%s/truncated.pak", scratch);
  in = OpenUtf8(source, "rb");
  EXPECT_TRUE(in != NULL);
  if (!in) return;
  fseek(in, 0, SEEK_END);
  size = ftell(in);
  fseek(in, 0, SEEK_SET);
  packBytes = (char*)malloc((size_t)size);
  EXPECT_TRUE(fread(packBytes, 1, (size_t)size, in) == (size_t)size);
  fclose(in);
  WriteBytes(path, packBytes, (size_t)size);
  EXPECT_CODE(duskrun_registry_create(&registry), DUSKRUN_OK);
  EXPECT_CODE(duskrun_mount_pack(registry, path, "data", 0, NULL), DUSKRUN_OK);
  /* Opened while the pack is whole, so the first check reads through a handle older than the cut.
     long.txt is opened only after it. */
  EXPECT_CODE(duskrun_open(registry, "data/text/hello.txt", &file), DUSKRUN_OK);
  /* Only the header and part of the directory stay. */
  WriteBytes(path, packBytes, 40);
  {
    /* Asks for 64 bytes of a 28-byte file. Which outcome comes depends on what was buffered, so
       both pass, but success must bring all 28 bytes: a short count with DUSKRUN_OK fails the
       test. */
    const int32_t code = duskrun_read(file, bytes, sizeof bytes, &got);
    EXPECT_TRUE(code == 2005 || (code == DUSKRUN_OK && got == 28 && memcmp(bytes, "Hello from", 10) == 0));
    EXPECT_CODE(duskrun_close(file), DUSKRUN_OK);
  }
  {
    const int32_t code = duskrun_open(registry, "data/text/long.txt", &file);
    EXPECT_TRUE(code == 2005 || code == DUSKRUN_OK);
    /* file still holds the closed handle of hello.txt when long.txt is opened, so this also checks
       that a failed open sets it to NULL. */
    EXPECT_TRUE((file != NULL) == (code == DUSKRUN_OK));
    if (file) {
      uint32_t size = 0;
      /* Once the open has succeeded there is no second way out: ReadAll expects the read to give
         DUSKRUN_OK and the full size. */
      char* text = ReadAll(file, &size);
      EXPECT_TRUE(size == 6240 && strncmp(text, "Line 001 of a text", 18) == 0);
      free(text);
    }
  }
  EXPECT_CODE(duskrun_registry_destroy(registry), DUSKRUN_OK);
  free(packBytes);
}

int main(int argc, char** argv) {
  if (argc != 3) {
    printf("usage: capi_paths_test <sample.pak> <scratch folder>\n");
    return 2;
  }
  /* The scratch folder comes first because mkdir makes one level only. FoldersInAnyLanguage must
     then run before the tests below that use its folders and pack copies. */
  MakeFolder(argv[2]);
  FoldersInAnyLanguage(argv[1], argv[2]);
#ifndef _WIN32
  TheFileAskedForOpens(argv[2]);
#endif
  PacksOnlyKeepsNamesInside(argv[1], argv[2]);
  WalksAndOpensEveryEntry(argv[1], argv[2]);
  ATruncatedPackGivesCodes(argv[2]);
  return Finish("C API paths OK");
}
