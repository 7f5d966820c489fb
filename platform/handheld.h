// The handheld's system interfaces as the game calls them: everything the game needs from the system.
#pragma once

#include "platform/types.h"
#include "platform/window.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "platform/gdi.h"
#include "platform/gapi.h"
#include "platform/modules.h"
#include "platform/crt.h"
#include "platform/soundkit.h"
