// The registry: a tree of keys and values under the predefined roots, kept in a per-user file (or in memory for
// tests). The file is our own small versioned format, rewritten whole on every change through a rename, so a
// reader sees either the old or the new file; a broken file is ignored and the device's defaults come back. The
// reader takes exactly the trees the writer can write, so a change is never saved into a file the next start
// would refuse.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/crt.h"
#include "platform/device/core_state.h"
#include "platform/device/internal.h"
#include "platform/device/testing.h"
#include "platform/registry.h"

#define ERROR_ACCESS_DENIED_CODE     5L
#define ERROR_INVALID_PARAMETER_CODE 87L
#define ERROR_OUTOFMEMORY_CODE       14L

namespace {

const char REGISTRY_MAGIC[4] = {'M', 'S', 'R', 'G'};
const uint32_t REGISTRY_VERSION = 1;
const size_t ROOT_COUNT = 3;
const size_t MAX_FILE_SIZE = 16u << 20;
const size_t MAX_DATA = 1u << 20;
const size_t MAX_NAME_UNITS = 16383;
const size_t MAX_KEY_NAME_UNITS = 255;
// The deepest tree the handheld's registry allows; deeper paths are refused, so that walking the tree (saving,
// freeing) stays within the stack whatever a damaged file says.
const size_t MAX_DEPTH = 512;
// A key's full path is stored with a 16-bit length.
const size_t MAX_PATH_UNITS = 65535;
// As many keys in the tree, and values under one key, as a device plausibly has; a file with more is damaged.
const size_t MAX_KEYS = 4096;
const size_t MAX_VALUES_PER_KEY = 4096;

// Names compare without case, with the runtime's fold (ASCII and Latin-1 letters); lookups go by the folded name.
std::u16string Folded(const std::u16string& name)
{
    std::u16string folded = name;
    for (char16_t& c : folded) {
        if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) {
            c = char16_t(c + 32);
        }
    }
    return folded;
}

struct Value {
    std::u16string name;
    DWORD type;
    std::vector<BYTE> data;
};

struct Key {
    std::u16string name;
    std::vector<std::unique_ptr<Key>> children;
    std::vector<Value> values;
    // By folded name: a lookup costs the name's length, however many siblings there are.
    std::unordered_map<std::u16string, Key*> childIndex;
    std::unordered_map<std::u16string, size_t> valueIndex;
};

struct Tree {
    Key roots[ROOT_COUNT];
};

struct OpenKey {
    size_t root;
    std::vector<std::u16string> path;
};

enum Mode { MODE_UNSET, MODE_MEMORY, MODE_FILE };

Mode mode = MODE_UNSET;
std::string filePath;
bool pathFromTest = false;
std::unique_ptr<Tree> tree;
std::map<uintptr_t, OpenKey> openKeys;
uintptr_t nextKey = 0x30000;
int writeCount = 0;
// While the program is starting, changes stay in memory: a start that fails leaves the file as it was.
bool holdingWrites = false;
bool heldChange = false;

bool SameName(const std::u16string& a, const std::u16string& b)
{
    return WStrICmp(a.c_str(), b.c_str()) == 0;
}

Key* Child(Key* key, const std::u16string& name)
{
    auto it = key->childIndex.find(Folded(name));
    return it == key->childIndex.end() ? nullptr : it->second;
}

Value* FindValue(Key* key, const std::u16string& name)
{
    auto it = key->valueIndex.find(Folded(name));
    return it == key->valueIndex.end() ? nullptr : &key->values[it->second];
}

void AddValue(Key* key, Value value)
{
    key->valueIndex[Folded(value.name)] = key->values.size();
    key->values.push_back(std::move(value));
}

void RemoveValue(Key* key, size_t i)
{
    key->values.erase(key->values.begin() + long(i));
    key->valueIndex.clear();
    for (size_t j = 0; j < key->values.size(); ++j) {
        key->valueIndex[Folded(key->values[j].name)] = j;
    }
}

void RemoveChild(Key* key, size_t i)
{
    key->childIndex.erase(Folded(key->children[i]->name));
    key->children.erase(key->children.begin() + long(i));
}

// Components of a path, appended to out; empty pieces (doubled or trailing backslashes) are skipped.
bool SplitPath(LPCWSTR subKey, std::vector<std::u16string>* out)
{
    if (!subKey) {
        return true;
    }
    std::u16string piece;
    for (const WCHAR* p = subKey;; ++p) {
        if (*p == u'\\' || *p == 0) {
            if (!piece.empty()) {
                if (piece.size() > MAX_KEY_NAME_UNITS || out->size() >= MAX_DEPTH) {
                    return false;
                }
                out->push_back(piece);
                piece.clear();
            }
            if (*p == 0) {
                return true;
            }
        } else {
            piece += *p;
        }
    }
}

void SetDword(Key* key, const char16_t* name, DWORD value)
{
    Value v{name, REG_DWORD, std::vector<BYTE>(4)};
    for (int i = 0; i < 4; ++i) {
        v.data[size_t(i)] = BYTE(value >> (8 * i));
    }
    AddValue(key, v);
}

// What MakePath made: the number of new keys and the first of them (everything below it is new too).
struct Made {
    size_t count = 0;
    Key* parent = nullptr;
};

Key* MakePath(Key* key, const std::vector<std::u16string>& path, Made* made)
{
    for (const auto& piece : path) {
        Key* next = Child(key, piece);
        if (!next) {
            std::unique_ptr<Key> fresh(new (std::nothrow) Key());
            if (!fresh) {
                return nullptr;
            }
            fresh->name = piece;
            next = fresh.get();
            key->childIndex[Folded(piece)] = next;
            key->children.push_back(std::move(fresh));
            if (made) {
                if (made->count == 0) {
                    made->parent = key;
                }
                ++made->count;
            }
        }
        key = next;
    }
    return key;
}

// Takes back what MakePath made.
void Unmake(const Made& made)
{
    if (made.count > 0 && made.parent && !made.parent->children.empty()) {
        RemoveChild(made.parent, made.parent->children.size() - 1);
    }
}

// The values a new device has: its backlight, power and screen-saver settings.
std::unique_ptr<Tree> SeededTree()
{
    std::unique_ptr<Tree> t(new (std::nothrow) Tree());
    if (!t) {
        return t;
    }
    Key* user = &t->roots[1];
    Key* backlight = MakePath(user, {u"ControlPanel", u"Backlight"}, nullptr);
    Key* power = MakePath(user, {u"ControlPanel", u"Power"}, nullptr);
    Key* saver = MakePath(user, {u"ControlPanel", u"ScreenSaver"}, nullptr);
    if (!backlight || !power || !saver) {
        return nullptr;
    }
    SetDword(backlight, u"BatteryTimeout", 30);
    SetDword(backlight, u"ACTimeout", 60);
    SetDword(power, u"Display", 60);
    SetDword(saver, u"Mode", 1);
    return t;
}

// The file format, little-endian: "MSRG", version, key count, then per key its root, its full path and its
// values (name, type, data). Every length is checked against what is left.

void PutU16(std::string& out, uint32_t v)
{
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
}

void PutU32(std::string& out, uint32_t v)
{
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

void PutText(std::string& out, const std::u16string& s)
{
    PutU16(out, uint32_t(s.size()));
    for (char16_t c : s) {
        PutU16(out, c);
    }
}

void PutKeys(std::string& out, uint32_t root, const Key& key, const std::u16string& path, uint32_t* count)
{
    PutU32(out, root);
    PutText(out, path);
    PutU32(out, uint32_t(key.values.size()));
    for (const Value& v : key.values) {
        PutText(out, v.name);
        PutU32(out, v.type);
        PutU32(out, uint32_t(v.data.size()));
        out.append(reinterpret_cast<const char*>(v.data.data()), v.data.size());
    }
    ++*count;
    for (const auto& c : key.children) {
        PutKeys(out, root, *c, path.empty() ? c->name : path + u"\\" + c->name, count);
    }
}

// What the writer would make of a tree: its size, and whether the reader takes it back.
struct Measure {
    size_t keys = 0;
    size_t bytes = 12;
    bool fits = true;
};

void MeasureKeys(const Key& key, size_t pathUnits, bool root, Measure* m)
{
    if (!root) {
        ++m->keys;
    }
    if (pathUnits > MAX_PATH_UNITS || key.values.size() > MAX_VALUES_PER_KEY) {
        m->fits = false;
    }
    m->bytes += 4 + 2 + 2 * pathUnits + 4;
    for (const Value& v : key.values) {
        m->bytes += 2 + 2 * v.name.size() + 4 + 4 + v.data.size();
    }
    if (m->keys > MAX_KEYS || m->bytes > MAX_FILE_SIZE) {
        m->fits = false;
    }
    for (const auto& c : key.children) {
        if (!m->fits) {
            return;
        }
        MeasureKeys(*c, root ? c->name.size() : pathUnits + 1 + c->name.size(), false, m);
    }
}

// Whether the file written for the tree would be read back whole.
bool Writable(const Tree& t)
{
    Measure m;
    for (uint32_t r = 0; r < ROOT_COUNT && m.fits; ++r) {
        MeasureKeys(t.roots[r], 0, true, &m);
    }
    return m.fits;
}

std::string Serialize(const Tree& t)
{
    std::string body;
    uint32_t count = 0;
    for (uint32_t r = 0; r < ROOT_COUNT; ++r) {
        PutKeys(body, r, t.roots[r], u"", &count);
    }
    std::string out(REGISTRY_MAGIC, sizeof(REGISTRY_MAGIC));
    PutU32(out, REGISTRY_VERSION);
    PutU32(out, count);
    return out + body;
}

struct Reader {
    const std::string& data;
    size_t at = 0;

    bool U16(uint32_t* v)
    {
        if (data.size() - at < 2) {
            return false;
        }
        *v = uint32_t(uint8_t(data[at])) | (uint32_t(uint8_t(data[at + 1])) << 8);
        at += 2;
        return true;
    }
    bool U32(uint32_t* v)
    {
        uint32_t lo, hi;
        if (!U16(&lo) || !U16(&hi)) {
            return false;
        }
        *v = lo | (hi << 16);
        return true;
    }
    bool Text(std::u16string* s, size_t max)
    {
        uint32_t n;
        if (!U16(&n) || n > max || (data.size() - at) / 2 < n) {
            return false;
        }
        s->clear();
        for (uint32_t i = 0; i < n; ++i) {
            uint32_t c = 0;
            if (!U16(&c) || c == 0) {
                return false;
            }
            *s += char16_t(c);
        }
        return true;
    }
};

std::unique_ptr<Tree> Parse(const std::string& data)
{
    if (data.size() < 12 || std::memcmp(data.data(), REGISTRY_MAGIC, sizeof(REGISTRY_MAGIC)) != 0) {
        return nullptr;
    }
    Reader r{data, 4};
    uint32_t version, count;
    // One key may be spread over many records; the limits count the keys and values they make.
    if (!r.U32(&version) || version != REGISTRY_VERSION || !r.U32(&count) || count > (data.size() - 12) / 10) {
        return nullptr;
    }
    size_t keys = 0;
    std::unique_ptr<Tree> t(new (std::nothrow) Tree());
    if (!t) {
        return nullptr;
    }
    for (uint32_t k = 0; k < count; ++k) {
        uint32_t root, values;
        std::u16string path;
        if (!r.U32(&root) || root >= ROOT_COUNT || !r.Text(&path, MAX_PATH_UNITS) || !r.U32(&values)) {
            return nullptr;
        }
        std::vector<std::u16string> pieces;
        if (!SplitPath(path.c_str(), &pieces)) {
            return nullptr;
        }
        Made made;
        Key* key = MakePath(&t->roots[root], pieces, &made);
        keys += made.count;
        if (!key || keys > MAX_KEYS) {
            return nullptr;
        }
        for (uint32_t i = 0; i < values; ++i) {
            Value v;
            uint32_t size;
            if (!r.Text(&v.name, MAX_NAME_UNITS) || !r.U32(&v.type) || !r.U32(&size) || size > MAX_DATA ||
                data.size() - r.at < size) {
                return nullptr;
            }
            v.data.assign(data.begin() + long(r.at), data.begin() + long(r.at + size));
            r.at += size;
            if (Value* old = FindValue(key, v.name)) {
                *old = std::move(v);
            } else if (key->values.size() >= MAX_VALUES_PER_KEY) {
                return nullptr;
            } else {
                AddValue(key, std::move(v));
            }
        }
    }
    if (r.at != data.size() || !Writable(*t)) {
        return nullptr;
    }
    return t;
}

// False when the file cannot be read whole; *missing tells a file that is not there.
bool ReadWholeFile(const std::string& path, std::string* out, bool* missing)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    *missing = fd < 0 && errno == ENOENT;
    if (fd < 0) {
        return false;
    }
    char buffer[65536];
    bool ok = true;
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0) {
            break;
        }
        if (out->size() + size_t(n) > MAX_FILE_SIZE) {
            ok = false;
            break;
        }
        out->append(buffer, size_t(n));
    }
    close(fd);
    return ok;
}

void MakeParentFolders(const std::string& path)
{
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        mkdir(path.substr(0, slash).c_str(), 0700);
    }
}

// A new file beside the old one, flushed, then renamed over it.
bool WriteAtomically(const std::string& path, const std::string& data)
{
    MakeParentFolders(path);
    std::string temporary = path + ".new." + std::to_string(getpid());
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    size_t put = 0;
    while (put < data.size()) {
        ssize_t n = write(fd, data.data() + put, data.size() - put);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        put += size_t(n);
    }
    bool ok = put == data.size() && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (!ok || rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

std::string DefaultPath()
{
    const char* wanted = std::getenv("MINDSPRINT_REGISTRY");
    if (wanted && *wanted) {
        return wanted;
    }
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/') {
        return std::string(config) + "/mindsprint/registry";
    }
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        if (passwd* pw = getpwuid(getuid())) {
            home = pw->pw_dir;
        }
    }
    if (!home || !*home) {
        return std::string();
    }
    return std::string(home) + "/.config/mindsprint/registry";
}

// New files that a run ended while writing ("<name>.new.<pid>" of a process that is gone).
void RemoveLeftovers(const std::string& path)
{
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + ".new.";
    DIR* dir = opendir(folder.c_str());
    if (!dir) {
        return;
    }
    while (dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        if (std::strncmp(name, prefix.c_str(), prefix.size()) != 0) {
            continue;
        }
        const char* digits = name + prefix.size();
        char* end = nullptr;
        long pid = std::strtol(digits, &end, 10);
        if (!*digits || *end || pid <= 0) {
            continue;
        }
        // A process still running may be writing it.
        if (kill(pid_t(pid), 0) == 0 || errno != ESRCH) {
            continue;
        }
        unlink((folder + "/" + name).c_str());
    }
    closedir(dir);
}

void LoadFile(const std::string& path)
{
    RemoveLeftovers(path);
    std::string data;
    std::unique_ptr<Tree> loaded;
    bool missing = false;
    if (ReadWholeFile(path, &data, &missing)) {
        loaded = Parse(data);
    }
    if (!loaded && !missing) {
        std::fprintf(stderr, "mindsprint: the registry file %s is damaged; starting from a new device's registry\n",
                     path.c_str());
    }
    tree = loaded ? std::move(loaded) : SeededTree();
}

Tree* Current()
{
    if (mode == MODE_UNSET) {
        std::string path = PlatformIsUnderTest() ? std::string() : DefaultPath();
        if (path.empty()) {
            mode = MODE_MEMORY;
            tree = SeededTree();
        } else {
            mode = MODE_FILE;
            filePath = path;
            pathFromTest = false;
            LoadFile(path);
        }
    }
    if (!tree) {
        tree = SeededTree();
    }
    return tree.get();
}

void Save()
{
    if (mode != MODE_FILE || !tree) {
        return;
    }
    if (holdingWrites) {
        heldChange = true;
        return;
    }
    // Under tests only a file a test named may be written.
    if (PlatformIsUnderTest() && !pathFromTest) {
        return;
    }
    WriteAtomically(filePath, Serialize(*tree));
}

// The key a handle names plus a sub-path; false for an unknown handle.
bool Resolve(HKEY key, LPCWSTR subKey, OpenKey* out)
{
    uintptr_t value = reinterpret_cast<uintptr_t>(key);
    if (value >= 0x80000000u && value < 0x80000000u + ROOT_COUNT) {
        out->root = value - 0x80000000u;
        out->path.clear();
    } else {
        auto it = openKeys.find(value);
        if (it == openKeys.end()) {
            return false;
        }
        *out = it->second;
    }
    return SplitPath(subKey, &out->path);
}

Key* Lookup(const OpenKey& where)
{
    Tree* t = Current();
    if (!t) {
        return nullptr;
    }
    Key* key = &t->roots[where.root];
    for (const auto& piece : where.path) {
        key = Child(key, piece);
        if (!key) {
            return nullptr;
        }
    }
    return key;
}

HKEY NewHandle(const OpenKey& where)
{
    nextKey += 4;
    openKeys[nextKey] = where;
    return reinterpret_cast<HKEY>(nextKey);
}

std::u16string ValueName(LPCWSTR name)
{
    return name ? std::u16string(name) : std::u16string();
}

}  // namespace

LONG RegOpenKeyExW(HKEY root, LPCWSTR subKey, DWORD, REGSAM, HKEY* result)
{
    if (!result) {
        return ERROR_INVALID_PARAMETER_CODE;
    }
    *result = nullptr;
    OpenKey where;
    if (!Resolve(root, subKey, &where)) {
        return ERROR_INVALID_HANDLE;
    }
    if (!Lookup(where)) {
        return ERROR_FILE_NOT_FOUND;
    }
    *result = NewHandle(where);
    return ERROR_SUCCESS;
}

LONG RegCreateKeyExW(HKEY root, LPCWSTR subKey, DWORD, LPWSTR, DWORD, REGSAM, LPVOID, HKEY* result, DWORD* disposition)
{
    if (!result) {
        return ERROR_INVALID_PARAMETER_CODE;
    }
    *result = nullptr;
    OpenKey base;
    OpenKey where;
    if (!Resolve(root, nullptr, &base) || !Resolve(root, subKey, &where)) {
        return ERROR_INVALID_HANDLE;
    }
    // A handle whose key was deleted cannot grow new keys.
    Key* start = Lookup(base);
    if (!start) {
        return Current() ? ERROR_FILE_NOT_FOUND : ERROR_OUTOFMEMORY_CODE;
    }
    std::vector<std::u16string> rest(where.path.begin() + long(base.path.size()), where.path.end());
    Made made;
    if (!MakePath(start, rest, &made)) {
        Unmake(made);
        return ERROR_OUTOFMEMORY_CODE;
    }
    bool created = made.count > 0;
    if (created) {
        if (!Writable(*tree)) {
            Unmake(made);
            return ERROR_OUTOFMEMORY_CODE;
        }
        Save();
    }
    if (disposition) {
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    }
    *result = NewHandle(where);
    return ERROR_SUCCESS;
}

LONG RegQueryValueExW(HKEY key, LPCWSTR name, DWORD*, DWORD* type, BYTE* data, DWORD* size)
{
    OpenKey where;
    if (!Resolve(key, nullptr, &where)) {
        return ERROR_INVALID_HANDLE;
    }
    Key* k = Lookup(where);
    if (!k) {
        return ERROR_FILE_NOT_FOUND;
    }
    Value* v = FindValue(k, ValueName(name));
    if (!v) {
        return ERROR_FILE_NOT_FOUND;
    }
    if (data && !size) {
        return ERROR_INVALID_PARAMETER_CODE;
    }
    if (type) {
        *type = v->type;
    }
    DWORD needed = DWORD(v->data.size());
    if (!data) {
        if (size) {
            *size = needed;
        }
        return ERROR_SUCCESS;
    }
    if (*size < needed) {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    if (needed) {
        std::memcpy(data, v->data.data(), needed);
    }
    *size = needed;
    return ERROR_SUCCESS;
}

LONG RegSetValueExW(HKEY key, LPCWSTR name, DWORD, DWORD type, const BYTE* data, DWORD size)
{
    OpenKey where;
    if (!Resolve(key, nullptr, &where)) {
        return ERROR_INVALID_HANDLE;
    }
    if ((!data && size > 0) || size > MAX_DATA || WStrLen(name) > MAX_NAME_UNITS) {
        return ERROR_INVALID_PARAMETER_CODE;
    }
    Key* k = Lookup(where);
    if (!k) {
        return ERROR_FILE_NOT_FOUND;
    }
    std::vector<BYTE> bytes(data, data + size);
    // A change that would make a file the next start refuses is not made.
    if (Value* v = FindValue(k, ValueName(name))) {
        Value before = *v;
        v->type = type;
        v->data = std::move(bytes);
        if (!Writable(*tree)) {
            *v = std::move(before);
            return ERROR_OUTOFMEMORY_CODE;
        }
    } else {
        if (k->values.size() >= MAX_VALUES_PER_KEY) {
            return ERROR_OUTOFMEMORY_CODE;
        }
        AddValue(k, Value{ValueName(name), type, std::move(bytes)});
        if (!Writable(*tree)) {
            RemoveValue(k, k->values.size() - 1);
            return ERROR_OUTOFMEMORY_CODE;
        }
    }
    ++writeCount;
    Save();
    return ERROR_SUCCESS;
}

LONG RegDeleteValueW(HKEY key, LPCWSTR name)
{
    OpenKey where;
    if (!Resolve(key, nullptr, &where)) {
        return ERROR_INVALID_HANDLE;
    }
    Key* k = Lookup(where);
    if (!k) {
        return ERROR_FILE_NOT_FOUND;
    }
    std::u16string wanted = ValueName(name);
    for (size_t i = 0; i < k->values.size(); ++i) {
        if (SameName(k->values[i].name, wanted)) {
            RemoveValue(k, i);
            ++writeCount;
            Save();
            return ERROR_SUCCESS;
        }
    }
    return ERROR_FILE_NOT_FOUND;
}

// Deletes the key with everything under it, as the handheld does.
LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey)
{
    OpenKey where;
    if (!Resolve(key, subKey, &where)) {
        return ERROR_INVALID_HANDLE;
    }
    OpenKey check;
    Resolve(key, nullptr, &check);
    if (where.path.size() <= check.path.size()) {
        return ERROR_INVALID_PARAMETER_CODE;  // a root, or the handle's own key
    }
    std::u16string last = where.path.back();
    where.path.pop_back();
    Key* parent = Lookup(where);
    if (!parent) {
        return ERROR_FILE_NOT_FOUND;
    }
    for (size_t i = 0; i < parent->children.size(); ++i) {
        if (SameName(parent->children[i]->name, last)) {
            RemoveChild(parent, i);
            Save();
            return ERROR_SUCCESS;
        }
    }
    return ERROR_FILE_NOT_FOUND;
}

LONG RegCloseKey(HKEY key)
{
    uintptr_t value = reinterpret_cast<uintptr_t>(key);
    if (value >= 0x80000000u && value < 0x80000000u + ROOT_COUNT) {
        return ERROR_SUCCESS;
    }
    return openKeys.erase(value) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

void DeviceHoldRegistryWrites(void)
{
    holdingWrites = true;
}

void DeviceReleaseRegistryWrites(void)
{
    if (!holdingWrites) {
        return;
    }
    holdingWrites = false;
    if (heldChange) {
        heldChange = false;
        Save();
    }
}

// Test hooks.

void TestUseMemoryRegistry(void)
{
    PlatformMarkUnderTest();
    mode = MODE_MEMORY;
    filePath.clear();
    pathFromTest = false;
    tree = SeededTree();
    writeCount = 0;
}

void TestUseRegistryFile(const std::string& hostPath)
{
    PlatformMarkUnderTest();
    mode = MODE_FILE;
    filePath = hostPath;
    pathFromTest = true;
    LoadFile(hostPath);
    writeCount = 0;
}

void TestClearRegistry(void)
{
    PlatformMarkUnderTest();
    Current();
    tree.reset(new (std::nothrow) Tree());
    writeCount = 0;
    Save();
}

int TestRegistryWriteCount(void)
{
    PlatformMarkUnderTest();
    return writeCount;
}

void PlatformResetRegistry(void)
{
    openKeys.clear();
    TestUseMemoryRegistry();
}
