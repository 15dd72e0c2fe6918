/*
 * Turns a window into an OLE drop target and reads what a drag brings over it. The constructor
 * registers a Target with the system, which calls it on drag enter and drop. Target passes the
 * data object to ReadShellDrag, which tries a file list first and then a shortcut's address and
 * title, and hands the result to the owner's event handler. Target is reference counted and may
 * outlive its owner, so the destructor cuts the link between them before it revokes the
 * registration. Medium and Locked release what each read obtained, on early returns too.
 */
#include "menus/DragFromShell.h"

#include <ole2.h>
#include <shlobj.h>

#include <algorithm>
#include <atomic>

namespace menus {

namespace {

// Releases a storage medium however the read below ends.
class Medium {
  public:
    Medium() = default;
    ~Medium() {
        if (held_)
            ReleaseStgMedium(&medium_);
    }
    // A copy would release the same medium a second time.
    Medium(const Medium&) = delete;
    Medium& operator=(const Medium&) = delete;
    bool Get(IDataObject* data, FORMATETC& format) {
        held_ = SUCCEEDED(data->GetData(&format, &medium_));
        return held_;
    }
    // Null also when the data came in a medium other than global memory, so callers need one test
    // for both cases.
    HGLOBAL Global() const { return held_ && medium_.tymed == TYMED_HGLOBAL ? medium_.hGlobal : nullptr; }

  private:
    STGMEDIUM medium_{};
    bool held_ = false;
};

// Locks global memory for as long as it is read.
class Locked {
  public:
    explicit Locked(HGLOBAL memory) : memory_(memory), bytes_(memory ? GlobalLock(memory) : nullptr) {}
    ~Locked() {
        if (bytes_)
            GlobalUnlock(memory_);
    }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
    const void* Bytes() const { return bytes_; }
    // The block may be larger than what was asked for at allocation, so this is an upper bound for
    // reading, not the length of the text.
    std::size_t Size() const { return memory_ ? GlobalSize(memory_) : 0; }

  private:
    HGLOBAL memory_;
    void* bytes_;
};

FORMATETC GlobalFormat(CLIPFORMAT format) {
    return FORMATETC{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

std::wstring FromAnsi(const char* text, std::size_t maxBytes) {
    // The text ends at the first zero or at maxBytes, so a block without a closing zero is still
    // read within its bounds.
    const std::size_t length = std::find(text, text + maxBytes, '\0') - text;
    if (length == 0)
        return {};
    // The first call measures and the second fills. The length excludes the zero, so the result
    // holds no terminator of its own.
    const int wide = MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(length), nullptr, 0);
    std::wstring result(static_cast<std::size_t>(std::max(wide, 0)), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(length), result.data(), wide);
    return result;
}

// None means there is no readable file list and the caller goes on to the address; an empty string
// means a list was there but gave no name, and the caller stops at it.
std::optional<std::wstring> FirstDroppedFile(IDataObject* data) {
    FORMATETC format = GlobalFormat(CF_HDROP);
    if (data->QueryGetData(&format) != S_OK)
        return std::nullopt;
    Medium medium;
    if (!medium.Get(data, format) || !medium.Global())
        return std::nullopt;
    // Declared after the medium and so destroyed before it: the memory is unlocked first and
    // released afterwards.
    Locked list(medium.Global());
    const auto* head = static_cast<const DROPFILES*>(list.Bytes());
    // With pFiles below the block's size, the subtraction that gives the room left cannot wrap
    // around.
    if (!head || list.Size() < sizeof(DROPFILES) || head->pFiles >= list.Size())
        return std::wstring();
    // The names start at pFiles, each ended by a zero, in wide or narrow characters as the list
    // says; the read never goes past the memory block.
    const auto* start = static_cast<const char*>(list.Bytes()) + head->pFiles;
    const std::size_t room = list.Size() - head->pFiles;
    if (head->fWide) {
        const auto* names = reinterpret_cast<const wchar_t*>(start);
        // An odd last byte is dropped: 21 bytes of room give 10 wide characters.
        const std::size_t chars = room / sizeof(wchar_t);
        return std::wstring(names, std::find(names, names + chars, L'\0'));
    }
    return FromAnsi(start, room);
}

} // namespace

std::optional<ShellDragData> ReadShellDrag(IDataObject* data) {
    if (!data)
        return std::nullopt;
    if (std::optional<std::wstring> file = FirstDroppedFile(data))
        return ShellDragData{*file, L""};

    // Registering a name again gives the same number, so one call per format serves for the life
    // of the process.
    static const CLIPFORMAT urlFormat =
        static_cast<CLIPFORMAT>(RegisterClipboardFormatW(L"UniformResourceLocator"));
    static const CLIPFORMAT descriptorFormat =
        static_cast<CLIPFORMAT>(RegisterClipboardFormatW(L"FileGroupDescriptor"));
    ShellDragData drag;
    FORMATETC url = GlobalFormat(urlFormat);
    // Without this format the address stays empty and the name is still looked for below.
    if (data->QueryGetData(&url) == S_OK) {
        Medium medium;
        if (!medium.Get(data, url))
            return std::nullopt;
        if (!medium.Global())
            return std::nullopt; // the address in another medium: nothing is read
        Locked text(medium.Global());
        if (text.Bytes())
            drag.URL = FromAnsi(static_cast<const char*>(text.Bytes()), text.Size());
    }
    FORMATETC descriptor = GlobalFormat(descriptorFormat);
    if (data->QueryGetData(&descriptor) != S_OK)
        return std::nullopt;
    Medium medium;
    if (!medium.Get(data, descriptor) || !medium.Global())
        return std::nullopt;
    Locked group(medium.Global());
    const auto* files = static_cast<const FILEGROUPDESCRIPTORA*>(group.Bytes());
    if (!files || group.Size() < sizeof(FILEGROUPDESCRIPTORA) || files->cItems == 0)
        return std::nullopt;
    // The name lies in a fixed array of MAX_PATH bytes inside the descriptor, which limits the
    // search for its zero.
    std::wstring name = FromAnsi(files->fgd[0].cFileName, MAX_PATH);
    // An Internet shortcut's title is its file name without the ".url" ending.
    name.resize(name.size() >= 4 ? name.size() - 4 : 0);
    // "News.url" has 8 characters and leaves "News"; a name shorter than 4 leaves an empty title.
    drag.Filename = std::move(name);
    return drag;
}

// Starts with one reference, which belongs to the TDragFromShell that made it. The destructor is
// private, so it is the last Release that deletes it.
class TDragFromShell::Target : public IDropTarget {
  public:
    explicit Target(TDragFromShell* owner) : owner_(owner) {}
    // After this, Report finds no owner and drops whatever the system still sends.
    void Detach() { owner_ = nullptr; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (!object)
            return E_POINTER;
        if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IDropTarget)) {
            *object = static_cast<IDropTarget*>(this);
            // COM requires that a pointer handed out carries its own reference, which the receiver
            // releases.
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL, DWORD* effect) override {
        Report(data, keys, &TDragFromShell::OnShellDragEnter);
        return Link(effect);
    }
    // The data was reported on entering; moving on only repeats the effect.
    HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override { return Link(effect); }
    HRESULT STDMETHODCALLTYPE DragLeave() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL, DWORD* effect) override {
        Report(data, keys, &TDragFromShell::OnShellDragDrop);
        return Link(effect);
    }

  private:
    virtual ~Target() = default;

    static HRESULT Link(DWORD* effect) {
        if (effect)
            *effect = DROPEFFECT_LINK;
        return S_OK;
    }

    void Report(IDataObject* data, DWORD keys, TShellDragEvent TDragFromShell::*event) {
        // Nothing thrown crosses back into the system's drag loop.
        try {
            if (!owner_ || !(owner_->*event))
                return;
            if (std::optional<ShellDragData> drag = ReadShellDrag(data)) {
                // The handler is copied, so it stays alive even if the event is assigned anew
                // while it runs. The keys are stored before the call because KeyState is meant to
                // be asked from within it.
                TShellDragEvent handler = owner_->*event;
                owner_->keyState_ = keys;
                handler(drag->Filename, drag->URL);
            }
        } catch (...) {
        }
    }

    TDragFromShell* owner_;
    std::atomic<ULONG> references_{1};
};

TDragFromShell::TDragFromShell(HWND owner) : owner_(owner) {
    if (!owner || !IsWindow(owner))
        throw std::runtime_error("Error installing component");
    // S_FALSE, for a thread that was initialised before, counts as success too and must be
    // balanced by OleUninitialize just the same.
    oleInitialized_ = SUCCEEDED(OleInitialize(nullptr));
    target_ = new Target(this);
    if (FAILED(RegisterDragDrop(owner_, target_))) {
        // A constructor that throws gets no destructor call, so the reference and the OLE
        // initialisation are given back here.
        target_->Release();
        target_ = nullptr;
        if (oleInitialized_)
            OleUninitialize();
        throw std::runtime_error("Error installing component");
    }
}

TDragFromShell::~TDragFromShell() {
    if (target_) {
        target_->Detach();
        // The window may be gone before this object; then there is nothing to revoke, but the own
        // reference is still released.
        if (IsWindow(owner_))
            RevokeDragDrop(owner_);
        target_->Release();
    }
    if (oleInitialized_)
        OleUninitialize();
}

} // namespace menus
