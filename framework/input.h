// The hardware keys: GAPI's key input opened and closed, and the key list turned to the requested orientation.
#pragma once

#include <cstdint>

#include "platform/types.h"

class GraphicsContext;

// The key record handed to the key hooks: the four directions turned to the requested orientation, then start
// and the three action keys as GAPI gives them.
struct KeyList {
    int32_t up = 0;
    int32_t down = 0;
    int32_t left = 0;
    int32_t right = 0;
    int32_t start = 0;
    int32_t actionA = 0;
    int32_t actionB = 0;
    int32_t actionC = 0;
};

class Input {
public:
    explicit Input(GraphicsContext* context);
    virtual ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    HRESULT Open();
    HRESULT Close();
    // Input not open: FW_E_NOT_ACTIVE and the record untouched.
    HRESULT GetKeyList(KeyList* keys) const;

private:
    GraphicsContext* context;
};
