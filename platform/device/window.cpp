// The in-process window manager: window classes, windows, the FIFO message queue, the message wait, message boxes
// and the window lookup that also finds the main window of another running copy.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/crt.h"
#include "platform/device/core_state.h"
#include "platform/device/device.h"
#include "platform/device/internal.h"
#include "platform/device/testing.h"
#include "platform/window.h"

namespace {

// Keeps window classes, windows and a single message queue in containers shared by the whole
// process, and answers the window calls from them. Creating a window copies the procedure out of
// its class, and WM_CREATE, WM_DESTROY and sent messages call that procedure directly. Posted
// messages and back-end input are appended to the queue, PeekMessageW takes them out, and
// DispatchMessageW hands them to the procedure. Handles are plain numbers looked up on each use,
// so a stale one is simply not found. Top-level windows are also announced to other running copies
// through the Instance functions.
struct WindowClass {
    std::u16string name;
    WNDCLASSW wc;
    ATOM atom;
};

struct Window {
    uintptr_t id;
    std::u16string className;
    std::u16string title;
    WNDPROC proc;
    HWND parent;
    bool visible;
    // Set as soon as DestroyWindow starts. From then on FindWindowW and PlatformMainWindow skip
    // the window, while IsWindow and message delivery still reach it until its record is erased.
    bool destroying;
    RECT rect;
    // Result of InstanceListen for a top-level window; -1 for a child, and for a window not yet
    // announced or already closed.
    int instanceToken;
};

// A window of another process, found by class and title; it can only be asked to come forward.
struct PseudoWindow {
    uintptr_t id;
    std::u16string className;
    std::u16string title;
};

// Handle values are never reused and keep bit 0 clear: the game sets it when it asks for the foreground.
const uintptr_t WINDOW_BASE = 0x10000;
// Keeps the two kinds of handle apart: the first real window is 0x10010, the first window of
// another process 0x40000010.
const uintptr_t PSEUDO_BASE = 0x40000000;
const uintptr_t HANDLE_STEP = 0x10;

std::vector<WindowClass> classes;
ATOM nextAtom = 0xC000;
// Records are held by pointer, so a Window* survives growth of the vector; it dies only when that
// window is erased.
std::vector<std::unique_ptr<Window>> windows;
uintptr_t nextWindow = 0;
std::vector<PseudoWindow> pseudoWindows;
uintptr_t nextPseudo = 0;
std::deque<MSG> queue;
// Quitting is a flag, not a queued message, so PeekMessageW can hold it back until no queued
// message matches.
bool quitPending = false;
int quitCode = 0;
HWND focus = nullptr;

std::vector<RecordedMessageBox> messageBoxes;
std::vector<uintptr_t> foregroundCalls;
int raiseRequests = 0;

HWND ToHandle(uintptr_t id)
{
    return reinterpret_cast<HWND>(id);
}

// The result is valid only until the window is destroyed. Code that has run a window procedure
// must look the record up again before touching it.
Window* FindWindowRecord(HWND hwnd)
{
    uintptr_t id = reinterpret_cast<uintptr_t>(hwnd);
    for (auto& w : windows) {
        if (w->id == id) {
            return w.get();
        }
    }
    return nullptr;
}

// The pointer goes into the vector itself, so adding another entry may invalidate it.
PseudoWindow* FindPseudo(HWND hwnd)
{
    uintptr_t id = reinterpret_cast<uintptr_t>(hwnd);
    for (auto& p : pseudoWindows) {
        if (p.id == id) {
            return &p;
        }
    }
    return nullptr;
}

std::u16string Text(LPCWSTR s)
{
    return s ? std::u16string(s) : std::u16string();
}

bool SameName(const std::u16string& a, LPCWSTR b)
{
    return WStrICmp(a.c_str(), b) == 0;
}

WindowClass* FindClass(LPCWSTR name)
{
    if (!name) {
        return nullptr;
    }
    for (auto& c : classes) {
        if (SameName(c.name, name)) {
            return &c;
        }
    }
    return nullptr;
}

// Only the exact value "1" counts; "true" or an unset variable is a no.
bool EnvironmentSays(const char* name)
{
    const char* value = std::getenv(name);
    return value && std::strcmp(value, "1") == 0;
}

// The back-end's host events, then requests from other copies of the program.
void Pump()
{
    GetBackend()->Pump();
    // Several requests that arrive together are all counted but raise the window once.
    int raised = InstancePoll();
    if (raised > 0) {
        raiseRequests += raised;
        GetBackend()->Raise();
    }
}

// A null hwnd accepts messages for every window, and a 0,0 range accepts every number. Otherwise
// both bounds are included: 0x100 to 0x108 takes 0x100 and 0x108 but not 0x109.
bool Matches(const MSG& m, HWND hwnd, UINT filterMin, UINT filterMax)
{
    if (hwnd && m.hwnd != hwnd) {
        return false;
    }
    if (filterMin == 0 && filterMax == 0) {
        return true;
    }
    return m.message >= filterMin && m.message <= filterMax;
}

void Enqueue(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG m = {};
    m.hwnd = hwnd;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = GetTickCount();
    queue.push_back(m);
}

// Putting the token back to -1 marks the window as no longer announced.
void CloseWindowRecord(Window& w)
{
    InstanceClose(w.instanceToken);
    w.instanceToken = -1;
}

}  // namespace

// Classes.

ATOM RegisterClassW(const WNDCLASSW* wc)
{
    if (!wc || !wc->lpfnWndProc || !wc->lpszClassName || !wc->lpszClassName[0]) {
        return 0;
    }
    // A second registration under the same name fails and leaves the first one in force.
    if (FindClass(wc->lpszClassName)) {
        return 0;
    }
    WindowClass c;
    c.name = wc->lpszClassName;
    c.wc = *wc;
    c.wc.lpszClassName = nullptr;  // the copy above owns the name
    c.wc.lpszMenuName = nullptr;
    c.atom = nextAtom++;
    classes.push_back(c);
    return c.atom;
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE)
{
    for (size_t i = 0; i < classes.size(); ++i) {
        if (SameName(classes[i].name, className)) {
            // Windows keep a copy of the class name, not a link to the class, so use is found by
            // comparing names. A window still being destroyed counts too.
            for (auto& w : windows) {
                if (SameName(w->className, className)) {
                    return FALSE;  // a class with windows stays
                }
            }
            classes.erase(classes.begin() + long(i));
            return TRUE;
        }
    }
    return FALSE;
}

// Windows.

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR title, DWORD style, int x, int y, int width, int height,
                     HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    WindowClass* c = FindClass(className);
    if (!c) {
        return nullptr;
    }
    if (parent && !FindWindowRecord(parent)) {
        return nullptr;
    }
    std::unique_ptr<Window> w(new (std::nothrow) Window());
    if (!w) {
        return nullptr;
    }
    // The counter moves before use and is never set back, which is what keeps handles unique.
    nextWindow += HANDLE_STEP;
    w->id = WINDOW_BASE + nextWindow;
    w->className = c->name;
    w->title = Text(title);
    w->proc = c->wc.lpfnWndProc;
    w->parent = parent;
    w->visible = (style & WS_VISIBLE) != 0;
    w->destroying = false;
    // Default placement is the whole screen, as for a top-level window on the handheld.
    int left = x == CW_USEDEFAULT ? 0 : x;
    int top = y == CW_USEDEFAULT ? 0 : y;
    int w0 = width == CW_USEDEFAULT ? GetSystemMetrics(SM_CXSCREEN) : width;
    int h0 = height == CW_USEDEFAULT ? GetSystemMetrics(SM_CYSCREEN) : height;
    // The rectangle stores edges, not sizes: left 10 with width 240 gives right 250.
    w->rect = RECT{left, top, left + w0, top + h0};
    w->instanceToken = -1;
    HWND hwnd = ToHandle(w->id);
    // What is needed later is copied out before the move below empties w. The copied strings also
    // keep the pointers in cs valid if the procedure destroys the window during WM_CREATE.
    WNDPROC proc = w->proc;
    std::u16string classCopy = w->className;
    std::u16string titleCopy = w->title;
    windows.push_back(std::move(w));

    CREATESTRUCTW cs = {};
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menu;
    cs.hwndParent = parent;
    // The procedure sees the caller's raw numbers, so CW_USEDEFAULT arrives unresolved here
    // although the record's rectangle is already worked out.
    cs.cx = width;
    cs.cy = height;
    cs.x = x;
    cs.y = y;
    cs.style = LONG(style);
    cs.lpszName = titleCopy.c_str();
    cs.lpszClass = classCopy.c_str();
    cs.dwExStyle = exStyle;
    // The window is in the list by now, so the procedure can already use its handle, for example
    // to post messages or create children.
    if (proc(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        // The window refused to be created: it is destroyed before the caller ever sees it.
        DestroyWindow(hwnd);
        return nullptr;
    }
    Window* created = FindWindowRecord(hwnd);
    if (!created) {
        return nullptr;  // destroyed from inside its own WM_CREATE
    }
    if (!parent) {
        created->instanceToken = InstanceListen(classCopy, titleCopy);
    }
    // Reached only once WM_CREATE has succeeded. A refused window still goes through
    // DestroyWindow, so the back-end can be told of the end of a window it never saw created.
    GetBackend()->WindowCreated(hwnd);
    return hwnd;
}

BOOL DestroyWindow(HWND hwnd)
{
    Window* w = FindWindowRecord(hwnd);
    // The flag stops recursion: a WM_DESTROY handler that calls DestroyWindow on its own window
    // gets FALSE.
    if (!w || w->destroying) {
        return FALSE;
    }
    w->destroying = true;
    // Children go first, as on the handheld.
    std::vector<HWND> children;
    // Handles are collected first because each recursive call erases from windows, which would
    // break a loop running over it.
    for (auto& other : windows) {
        if (other->parent == hwnd) {
            children.push_back(ToHandle(other->id));
        }
    }
    for (HWND child : children) {
        DestroyWindow(child);
    }
    w = FindWindowRecord(hwnd);
    if (!w) {
        return TRUE;
    }
    // Other copies stop finding the window before its procedure hears WM_DESTROY.
    CloseWindowRecord(*w);
    WNDPROC proc = w->proc;
    proc(hwnd, WM_DESTROY, 0, 0);
    // The position is searched for only now, since the procedure may have created or destroyed
    // other windows and shifted the indices.
    for (size_t i = 0; i < windows.size(); ++i) {
        if (windows[i]->id == reinterpret_cast<uintptr_t>(hwnd)) {
            windows.erase(windows.begin() + long(i));
            break;
        }
    }
    // Messages still queued for the window have nobody to go to.
    for (auto it = queue.begin(); it != queue.end();) {
        it = it->hwnd == hwnd ? queue.erase(it) : it + 1;
    }
    if (focus == hwnd) {
        focus = nullptr;
    }
    if (Backend* backend = GetBackend()) {
        backend->WindowDestroyed(hwnd);
    }
    return TRUE;
}

BOOL IsWindow(HWND hwnd)
{
    return FindWindowRecord(hwnd) != nullptr;
}

// This is where WM_CLOSE turns into destruction; a procedure that handles WM_CLOSE without passing
// it on keeps its window open. The 0 returned for WM_CREATE lets creation go ahead.
LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM, LPARAM)
{
    if (msg == WM_CLOSE) {
        DestroyWindow(hwnd);
    }
    return 0;
}

BOOL ShowWindow(HWND hwnd, int command)
{
    Window* w = FindWindowRecord(hwnd);
    if (!w) {
        return FALSE;
    }
    // The result is the earlier visibility, not success: showing a hidden window returns FALSE.
    BOOL wasVisible = w->visible ? TRUE : FALSE;
    w->visible = command != SW_HIDE;
    // Minimising on a desktop happens only on request: there, losing focus would minimise every time.
    if (command == SW_MINIMIZE && EnvironmentSays("MINDSPRINT_MINIMIZE")) {
        GetBackend()->Minimize();
    }
    return wasVisible;
}

BOOL UpdateWindow(HWND hwnd)
{
    return IsWindow(hwnd);
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL)
{
    Window* w = FindWindowRecord(hwnd);
    if (!w) {
        return FALSE;
    }
    w->rect = RECT{x, y, x + width, y + height};
    return TRUE;
}

HWND SetFocus(HWND hwnd)
{
    // A null hwnd clears the focus. No focus messages are sent to either window.
    HWND previous = focus;
    if (hwnd && !IsWindow(hwnd)) {
        return nullptr;
    }
    focus = hwnd;
    return previous;
}

HWND GetFocus(void)
{
    return focus;
}

BOOL SetForegroundWindow(HWND hwnd)
{
    uintptr_t raw = reinterpret_cast<uintptr_t>(hwnd);
    // The value is recorded before masking, so a test can see whether bit 0 was set: 0x10011 is
    // stored as it is, then looked up as 0x10010.
    foregroundCalls.push_back(raw);
    // The handheld accepts the handle with bit 0 set (bring owned windows forward too).
    HWND target = reinterpret_cast<HWND>(raw & ~uintptr_t(1));
    if (IsWindow(target)) {
        GetBackend()->Raise();
        return TRUE;
    }
    if (PseudoWindow* p = FindPseudo(target)) {
        return InstanceSendRaise(p->className, p->title) ? TRUE : FALSE;
    }
    return FALSE;
}

HWND FindWindowW(LPCWSTR className, LPCWSTR title)
{
    // The handheld's taskbar does not exist here.
    if (className && (WStrICmp(className, u"HHTaskbar") == 0 || WStrICmp(className, u"Tray") == 0)) {
        return nullptr;
    }
    if (!className && !title) {
        return nullptr;
    }
    // The program's own windows win, in order of creation; children and windows being destroyed
    // are passed over.
    for (auto& w : windows) {
        if (w->destroying || w->parent) {
            continue;
        }
        if (className && !SameName(w->className, className)) {
            continue;
        }
        if (title && !SameName(w->title, title)) {
            continue;
        }
        return ToHandle(w->id);
    }
    // Another process can be asked only with both names, so a search by class or title alone ends
    // here.
    if (!className || !title) {
        return nullptr;
    }
    std::u16string cls(className);
    std::u16string ttl(title);
    // Asked on every call, so an entry left from an earlier search does not by itself make a
    // window count as found.
    if (!InstanceProbe(cls, ttl)) {
        return nullptr;
    }
    // Reusing the entry gives repeated searches for the same window the same handle.
    for (auto& p : pseudoWindows) {
        if (SameName(p.className, className) && SameName(p.title, title)) {
            return ToHandle(p.id);
        }
    }
    nextPseudo += HANDLE_STEP;
    pseudoWindows.push_back(PseudoWindow{PSEUDO_BASE + nextPseudo, cls, ttl});
    return ToHandle(pseudoWindows.back().id);
}

int GetSystemMetrics(int index)
{
    switch (index) {
        case SM_CXSCREEN:
            return GetScreenWidth();
        case SM_CYSCREEN:
            return GetScreenHeight();
        default:
            return 0;
    }
}

HICON LoadIconW(HINSTANCE, LPCWSTR)
{
    return nullptr;
}

// Messages.

BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    // Host events are collected first, so input that has just arrived can be returned by this same
    // call.
    Pump();
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (!Matches(*it, hwnd, filterMin, filterMax)) {
            continue;
        }
        if (msg) {
            *msg = *it;
        }
        // Without PM_REMOVE the message stays in place and the next matching call returns it
        // again. The iterator is not used after the erase.
        if (removeFlags & PM_REMOVE) {
            queue.erase(it);
        }
        return TRUE;
    }
    // As on the handheld, the quit message comes once the queue holds nothing else for the caller.
    if (quitPending && (filterMin == 0 && filterMax == 0 ? true : WM_QUIT >= filterMin && WM_QUIT <= filterMax)) {
        if (msg) {
            *msg = MSG{};
            msg->message = WM_QUIT;
            msg->wParam = WPARAM(quitCode);
            msg->time = GetTickCount();
        }
        // A mere look leaves the flag set, so WM_QUIT is reported again until a call removes it.
        if (removeFlags & PM_REMOVE) {
            quitPending = false;
        }
        return TRUE;
    }
    return FALSE;
}

BOOL TranslateMessage(const MSG*)
{
    return FALSE;
}

LRESULT DispatchMessageW(const MSG* msg)
{
    if (!msg) {
        return 0;
    }
    // A message posted with a null hwnd finds no window and is dropped here, so the message loop
    // must act on it before dispatching.
    Window* w = FindWindowRecord(msg->hwnd);
    if (!w) {
        return 0;
    }
    // The record is not touched after this call, because the procedure may destroy its own window.
    return w->proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (hwnd && !IsWindow(hwnd)) {
        return FALSE;
    }
    Enqueue(hwnd, msg, wParam, lParam);
    return TRUE;
}

// Bypasses the queue: the procedure runs before this returns, ahead of messages posted earlier.
LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Window* w = FindWindowRecord(hwnd);
    if (!w) {
        return 0;
    }
    return w->proc(hwnd, msg, wParam, lParam);
}

void PostQuitMessage(int exitCode)
{
    // Calling this again before the quit is taken only replaces the exit code; one WM_QUIT comes
    // out.
    quitPending = true;
    quitCode = exitCode;
}

DWORD MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE*, DWORD milliseconds, DWORD, DWORD)
{
    Pump();
    if (!queue.empty() || quitPending) {
        // Waiting input is reported as the index just past the handles: with count 1 the result is
        // WAIT_OBJECT_0 + 1. The handles themselves are not examined.
        return WAIT_OBJECT_0 + count;
    }
    if (PlatformClockIsFake()) {
        // Nothing can arrive while the clock stands still: the whole timeout passes at once.
        PlatformAdvanceClock(milliseconds);
        return WAIT_TIMEOUT;
    }
    GetBackend()->Wait(milliseconds);
    Pump();
    // The answer depends on what the second Pump left in the queue, not on how the wait ended.
    return queue.empty() && !quitPending ? WAIT_TIMEOUT : WAIT_OBJECT_0 + count;
}

int MessageBoxW(HWND, LPCWSTR text, LPCWSTR caption, UINT)
{
    std::string textUtf8 = Utf16ToUtf8(text);
    // A null caption becomes "Error". The box is recorded, printed to stderr and shown by the
    // back-end, and the answer is IDOK whatever buttons were asked for.
    std::string captionUtf8 = caption ? Utf16ToUtf8(caption) : std::string("Error");
    messageBoxes.push_back(RecordedMessageBox{captionUtf8, textUtf8});
    std::fprintf(stderr, "%s: %s\n", captionUtf8.c_str(), textUtf8.c_str());
    GetBackend()->ShowMessage(captionUtf8, textUtf8);
    return IDOK;
}

// The back-ends' side.

void PlatformQueueInput(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Input goes to the main window whatever has the focus, and is dropped when there is no main
    // window.
    HWND main = PlatformMainWindow();
    if (main) {
        Enqueue(main, message, wParam, lParam);
    }
}

// The main window is the oldest top-level one not being destroyed, so once its destruction starts
// the next top-level window takes over.
HWND PlatformMainWindow(void)
{
    for (auto& w : windows) {
        if (!w->parent && !w->destroying) {
            return ToHandle(w->id);
        }
    }
    return nullptr;
}

std::string PlatformWindowTitle(HWND hwnd)
{
    Window* w = FindWindowRecord(hwnd);
    return w ? Utf16ToUtf8(w->title.c_str()) : std::string();
}

// Test hooks.

const std::vector<RecordedMessageBox>& TestMessageBoxes(void)
{
    PlatformMarkUnderTest();
    // This is a reference to the live list: later boxes show up in it, and PlatformResetWindows
    // empties it.
    return messageBoxes;
}

const std::vector<uintptr_t>& TestForegroundCalls(void)
{
    PlatformMarkUnderTest();
    return foregroundCalls;
}

int TestRaiseRequestsReceived(void)
{
    PlatformMarkUnderTest();
    return raiseRequests;
}

// Windows are dropped without messages: the procedures of a finished test may point at freed objects.
void PlatformResetWindows(void)
{
    // The tokens live in the records, so they must be closed before the list is cleared. The
    // handle and atom counters are left running, so a handle kept from an earlier test cannot
    // match a new window.
    for (auto& w : windows) {
        CloseWindowRecord(*w);
    }
    windows.clear();
    classes.clear();
    pseudoWindows.clear();
    queue.clear();
    quitPending = false;
    quitCode = 0;
    focus = nullptr;
    messageBoxes.clear();
    foregroundCalls.clear();
    raiseRequests = 0;
}
