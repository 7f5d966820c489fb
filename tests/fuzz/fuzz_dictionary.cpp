// Fuzz target: "dictionary.ini" of any bytes, looked up, expanded and listed; never a crash or a stray read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/dictionary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Dictionary dictionary;
    if (!dictionary.LoadFromBytes(data, size)) {
        return 0;
    }
    int32_t number = 12345;
    const WCHAR* text = u"{V}";
    dictionary.AddIntVariable(u"V", u"%d", &number);
    dictionary.AddStringVariable(u"T", u"%s", text);

    // Names from the first bytes, so the fuzzer can find sections and keys of its own.
    std::u16string section;
    std::u16string key;
    for (size_t i = 0; i + 1 < size && i < 16; i += 2) {
        char16_t c = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        (i < 8 ? section : key) += c == 0 ? u'x' : c;
    }
    WCHAR out[64];
    for (int n : {1, 5, 64}) {
        dictionary.Lookup(section.c_str(), key.c_str(), out, n, 1);
        dictionary.Lookup(u"S", u"K", out, n, 1);
    }
    dictionary.ListSection(section.c_str(), out, 64);
    static std::array<WCHAR, TEXT_BUFFER_SIZE> buffer;
    GetDictionaryText(&dictionary, "S", "K", buffer.data(), TEXT_BUFFER_SIZE);
    return 0;
}
