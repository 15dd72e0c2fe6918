// Settings files that another program holds: told apart from missing ones, waited for, and never
// replaced half-way by a save.
#include "base/FileBytes.h"
#include "base/HeldFiles.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <thread>

using namespace base;
using testing_support::TempFolder;

namespace {

// The tests share one setting of the program, how long it waits for a held file. Building the
// fixture sets it to zero and keeps what SetHeldFileWait handed back; TearDown passes that on
// again, so a test may choose its own wait without changing the tests after it.
class HeldFiles : public ::testing::Test {
  protected:
    void TearDown() override { SetHeldFileWait(saved_); }
    std::chrono::milliseconds saved_ = SetHeldFileWait(std::chrono::milliseconds(0));
};

// Holds an existing file open for as long as the object lives. With share 0 Windows refuses other
// opens for reading or writing until the destructor closes the handle. A failed open leaves
// INVALID_HANDLE_VALUE, so a test must check the handle before it relies on the file being held.
struct HeldHandle {
    explicit HeldHandle(const std::wstring& path, DWORD share)
        : handle(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_EXISTING, 0,
                             nullptr)) {}
    ~HeldHandle() {
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
    }
    HANDLE handle;
};

} // namespace

TEST_F(HeldFiles, AHeldFileIsUnreadableNotMissing) {
    TempFolder folder;
    const std::wstring path = folder.Write(L"TQAPPS.INI", "[App0]\r\n");
    EXPECT_EQ(WaitUntilReadable(folder.File(L"none.ini")), FileReadability::Missing);
    // Here the folder is absent too, which Windows reports with a different error than an absent
    // file; both must count as missing.
    EXPECT_EQ(WaitUntilReadable(folder.File(L"gone\\none.ini")), FileReadability::Missing);
    EXPECT_EQ(WaitUntilReadable(path), FileReadability::Readable);
    {
        // Opened without sharing.
        HeldHandle held(path, 0);
        ASSERT_NE(held.handle, INVALID_HANDLE_VALUE);
        EXPECT_EQ(WaitUntilReadable(path), FileReadability::Unreadable);
    }
    EXPECT_EQ(WaitUntilReadable(path), FileReadability::Readable);
}

// A holder that lets go while the program waits: the read, and a save, go through.
TEST_F(HeldFiles, AFileLetGoWithinTheWaitIsReadAndReplaced) {
    // An upper limit only: the holder lets go early, so a passing run does not last this long.
    SetHeldFileWait(std::chrono::milliseconds(60000));
    TempFolder folder;
    const std::wstring path = folder.Write(L"TQAPPS.INI", "old");
    for (bool save : {false, true}) {
        SCOPED_TRACE(save ? "save" : "read");
        auto held = std::make_unique<HeldHandle>(path, 0);
        ASSERT_NE(held->handle, INVALID_HANDLE_VALUE);
        HANDLE started = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        FileReadability readable = FileReadability::Missing;
        // Starts as a failure code, as readable starts as Missing, so a result that the thread
        // never set fails the checks.
        unsigned long written = 1;
        std::thread waiter([&] {
            SetEvent(started);
            if (save) {
                const std::string bytes = "new";
                written = WriteFileReplacing(
                    path, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
            } else
                readable = WaitUntilReadable(path);
        });
        // The event tells only that the thread runs; the expected results are the same whether the
        // file is let go before or during its first attempt.
        WaitForSingleObject(started, INFINITE);
        CloseHandle(started);
        held.reset();
        waiter.join();
        if (save) {
            EXPECT_EQ(written, 0u);
            EXPECT_EQ(testing_support::ReadBytes(path), "new");
        } else
            EXPECT_EQ(readable, FileReadability::Readable);
    }
}
