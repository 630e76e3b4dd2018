// Every text pakmill prints, all on standard output.
#pragma once

namespace pakmill {

inline constexpr char kUsageText[] =
    "Usage: pakmill.exe [option] pak_file extract_path\nOption:\n/e - expand files\n/p - group files\n";

// Expand.
inline constexpr char kDirectoryLine[] = "Dir CRC=%08X, SUMM=%08X\n";
inline constexpr char kCannotOpenPack[] = "Can't open dir file %s\n";
inline constexpr char kFileAlreadyExists[] = "File %s alredy exists\n";
inline constexpr char kCannotCreateFile[] = "Can't create file %s\n";
inline constexpr char kErrorUnpacking[] = "Error unpacking\n";
inline constexpr char kChecksumLine[] = "CRC1 = %08X\t CRC2= %08X\t SUMM=%08X\n";
inline constexpr char kNotCompressedWarning[] = "Warning!!!! unpacked flag not set!\n";
inline constexpr char kUnpackedFile[] = "Unpacked file ";

// Expand and group: the path of each data file written or packed.
inline constexpr char kDataFileName[] = "%s\n";

// Group.
inline constexpr char kPacking[] = "Packing...\n";
inline constexpr char kCannotOpenPackForGroup[] = "Can't create data file %s\n";

// Damaged packs, long paths and failed writes, which the tool refuses cleanly
// instead of reading or writing outside its buffers.
inline constexpr char kPathTooLong[] = "Path too long: %s\n";
inline constexpr char kCannotMapPack[] = "Can't map dir file %s\n";
inline constexpr char kPackTooShortForHeader[] = "Pack file %s is too short for its header\n";
inline constexpr char kPackTooShortForDirectory[] = "Pack file %s is too short for its directory\n";
inline constexpr char kCannotReadDirectory[] = "Can't read the directory of %s\n";
inline constexpr char kEntryOutsidePack[] = "Entry %08x: data passes the end of the pack, skipped\n";
inline constexpr char kNotEnoughMemory[] = "Not enough memory for %s\n";
inline constexpr char kCannotWriteFile[] = "Can't write file %s\n";
inline constexpr char kDataFileTooLarge[] = "Data file %s does not fit the pack's 4 GiB, skipped\n";
inline constexpr char kCannotAppend[] = "Can't append data file %s to the pack\n";
inline constexpr char kCannotWriteDirectory[] = "Can't write the directory of %s\n";

}  // namespace pakmill
