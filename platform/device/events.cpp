// Named events: one object per name, opened again by later creators, with the signals counted for tests.
#include <map>
#include <memory>
#include <string>

#include "platform/device/core_state.h"
#include "platform/device/internal.h"
#include "platform/device/testing.h"
#include "platform/registry.h"

namespace {

struct EventState {
    bool manualReset;
    bool signalled;
};

// Handles share the state of their name; an unnamed event has its own.
class EventObject : public HandleObject {
public:
    EventObject(std::shared_ptr<EventState> s, std::u16string n) : state(std::move(s)), name(std::move(n)) {}
    HandleKind Kind() const override { return HANDLE_KIND_EVENT; }
    std::shared_ptr<EventState> state;
    std::u16string name;
};

// Weak, so a named event lives only as long as some handle to it. Once the last one is closed,
// lock() gives null and the next creator starts a fresh event.
std::map<std::u16string, std::weak_ptr<EventState>> named;
// Kept by name apart from the event state, so a count survives the closing of all handles.
std::map<std::u16string, int> signalCounts;

}  // namespace

// When the name is still open, the new handle joins the existing state and both manualReset and
// initialState are ignored. A null or empty name gives a private event.
HANDLE CreateEventW(LPVOID, BOOL manualReset, BOOL initialState, LPCWSTR name)
{
    std::u16string key = name ? std::u16string(name) : std::u16string();
    std::shared_ptr<EventState> state;
    if (!key.empty()) {
        state = named[key].lock();
    }
    if (!state) {
        state = std::make_shared<EventState>(EventState{manualReset != 0, initialState != 0});
        if (!key.empty()) {
            named[key] = state;
        }
    }
    std::unique_ptr<HandleObject> object(new (std::nothrow) EventObject(state, key));
    if (!object) {
        return nullptr;
    }
    return HandleInsert(std::move(object));
}

BOOL EventModify(HANDLE event, DWORD function)
{
    auto* e = static_cast<EventObject*>(HandleLookup(event, HANDLE_KIND_EVENT));
    if (!e) {
        return FALSE;
    }
    switch (function) {
        case EVENT_SET:
            // Nobody waits on events here, so an auto-reset event stays set until reset.
            e->state->signalled = true;
            if (!e->name.empty()) {
                ++signalCounts[e->name];
            }
            return TRUE;
        case EVENT_RESET:
            e->state->signalled = false;
            return TRUE;
        case EVENT_PULSE:
            // A pulse leaves the event unsignalled but still counts as a signal: a set followed by
            // a pulse counts 2.
            e->state->signalled = false;
            if (!e->name.empty()) {
                ++signalCounts[e->name];
            }
            return TRUE;
        default:
            return FALSE;
    }
}

int TestEventSignalCount(const WCHAR* name)
{
    PlatformMarkUnderTest();
    if (!name) {
        return 0;
    }
    auto it = signalCounts.find(std::u16string(name));
    return it == signalCounts.end() ? 0 : it->second;
}

void TestResetEvents(void)
{
    PlatformMarkUnderTest();
    signalCounts.clear();
}

// Clears the counts only; open events keep their signalled flag. Unlike TestResetEvents it does
// not mark the process as under test.
void PlatformResetEvents(void)
{
    signalCounts.clear();
}
