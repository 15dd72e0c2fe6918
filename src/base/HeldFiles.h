// Settings files that another program holds for a moment (a virus scanner, a backup or sync
// tool): such a file is not an empty one. It is waited for a few seconds; one that stays held is
// said, its defaults are used for the run, and it is never written back.
#pragma once

#include <chrono>
#include <string>

namespace base {

enum class FileReadability { Missing, Readable, Unreadable };

// Missing when there is no such file; Readable once it opens and its first byte reads; otherwise
// the file is tried again while it is held (a sharing or lock violation) up to the wait, then
// Unreadable. Any other refusal (no access) is Unreadable at once.
FileReadability WaitUntilReadable(const std::wstring& path);

// The message for a file that stayed unreadable.
std::wstring UnreadableFileMessage(const std::wstring& path);

// How long a held file is waited for, here and when a save replaces it (10 s unless set; tests
// shorten it). The previous wait comes back.
std::chrono::milliseconds SetHeldFileWait(std::chrono::milliseconds wait);
std::chrono::milliseconds HeldFileWait();

// Whether this system error says that another program holds the file.
bool IsHeldFileError(unsigned long error);

} // namespace base
