// The plug-in journal: a small file beside the settings that names the plug-in whose code runs
// while the program calls into it (its library loaded, GetName, InitPlug and the rest, FreePlug),
// and that the crash handler writes when a fault lies in a plug-in's library. A run that ends in the
// middle of such a call (a crash, a stack overflow, a hang the user ended) leaves the note behind;
// the next start reads it and leaves that plug-in out until the user asks for it again.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace plugins {

// Where the journal is, set once at start; empty (the default) keeps no journal.
void SetJournalPath(const std::wstring& path);

// The plug-in library (its file name) that the last run left in the journal, once: the journal is
// clear afterwards.
std::optional<std::wstring> TakeJournalNote();

// While one lives, the journal names the plug-in. Nests: the outer name comes back.
class JournalEntry {
  public:
    explicit JournalEntry(const std::wstring& fileName);
    ~JournalEntry();
    JournalEntry(const JournalEntry&) = delete;
    JournalEntry& operator=(const JournalEntry&) = delete;

  private:
    std::wstring outer_;
};

// The loaded plug-in libraries, for NoteCrashAt.
void RememberPlugInLibrary(HMODULE module, const std::wstring& fileName);
void ForgetPlugInLibrary(HMODULE module);

// For the crash handler: notes the plug-in whose library holds `address`, when it is a loaded
// plug-in's. Uses no heap and no lock.
void NoteCrashAt(const void* address) noexcept;

} // namespace plugins
