// What the core parts of the handheld layer (windows, clock, files, registry, single instance) share with each
// other: their resets and a few internal services. Not for the game, nor for the device side.
#pragma once

#include <memory>
#include <string>

#include "platform/types.h"

// Resets, called by TestResetPlatform.
void PlatformResetRand(void);
void PlatformResetClock(void);
void PlatformResetSystem(void);
void PlatformResetWindows(void);
void PlatformResetEvents(void);
void PlatformResetRegistry(void);
void PlatformResetModules(void);

// Kernel objects behind HANDLE values (files, mappings, events, find handles); CloseHandle frees any of them.
enum HandleKind { HANDLE_KIND_FILE, HANDLE_KIND_MAPPING, HANDLE_KIND_EVENT, HANDLE_KIND_FIND };

class HandleObject {
public:
    virtual ~HandleObject() {}
    virtual HandleKind Kind() const = 0;
};

// Takes ownership; null when the object is null.
HANDLE HandleInsert(std::unique_ptr<HandleObject> object);
// The object behind a handle of that kind, or null.
HandleObject* HandleLookup(HANDLE handle, HandleKind kind);

// Under tests, the process that first called a test hook (0 otherwise): test programs running side by side
// must not see each other's windows, while a process a test forks still sees its parent's.
long PlatformTestScope(void);

// Single instance across processes: a per-user socket named from the window's class and title.
// InstanceListen returns a token (negative when nothing listens), closed with InstanceClose.
int InstanceListen(const std::u16string& className, const std::u16string& title);
void InstanceClose(int token);
// Whether another process listens for that class and title.
bool InstanceProbe(const std::u16string& className, const std::u16string& title);
// Asks the owner of that class and title to come to the front; false when nobody answered.
bool InstanceSendRaise(const std::u16string& className, const std::u16string& title);
// Accepts and answers pending requests (called from the message pump); returns the raise requests handled.
int InstancePoll(void);
