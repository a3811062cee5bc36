#pragma once
// The thin layer between the image formats and the disk: an image file read whole into memory,
// and composed bytes handed to the replacement-file writer.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "rom/file_operations.h"
#include "rom/replacement_file.h"

namespace kestrel {

// Empty when `file` is a regular file or nothing; else the line that refuses it as an image,
// "PATH is a FIFO, not a regular file.", for the checks that run before the file is read.
std::string NotRegularImageRefusal(const std::filesystem::path& file);

// The whole file. Throws KestrelError: the file errors of BoundedFile, or InvalidBitmap for a
// file far larger than any frame's or sheet's image, refused before anything is allocated, and
// for a folder, FIFO or device, named with what it is (a FIFO is never waited on).
std::vector<std::uint8_t> ReadImageFile(const std::filesystem::path& file);

// Replaces `target` by a file holding `bytes` once it is complete; a symbolic link is followed
// and the file it leads to replaced, keeping its permissions. Throws KestrelError;
// TargetIsTheRom when `target` is the ROM file itself, which is never replaced by an image, and
// NotARegularFile when it is (or leads to) a folder, FIFO or device.
void WriteImageFile(const std::filesystem::path& target, const std::filesystem::path& romPath,
                    std::span<const std::uint8_t> bytes,
                    const FileOperations& files = PosixFileOperations(),
                    Durability durability = Durability::SyncedEach);

}  // namespace kestrel
