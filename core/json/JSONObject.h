#pragma once
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Raradivav::JSON {

/// Integer types taken as JSON numbers; bool and char are not numbers.
template <typename T>
concept IntegerValue = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char>;

/// A text-to-text map that keeps its pairs in the order they were added, like the game's
/// dictionaries: rows of the data tables, records, the map an object is made from.
class StringMap {
public:
    using value_type = std::pair<std::string, std::string>;
    using const_iterator = std::vector<value_type>::const_iterator;

    StringMap() = default;
    /// A key given twice keeps its first value.
    StringMap(std::initializer_list<value_type> pairs);
    explicit StringMap(const std::vector<value_type>& pairs);

    /// Adds the pair at the end; a key already present keeps its value and false is returned.
    bool Add(std::string key, std::string value);
    /// Sets the value of key, adding the pair at the end when the key is new.
    void Set(std::string key, std::string value);
    /// The value of key, or none.
    const std::string* Find(std::string_view key) const;
    std::string* Find(std::string_view key);
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }
    bool Remove(std::string_view key);
    /// The value of key, added empty at the end when the key is new.
    std::string& operator[](std::string_view key);

    std::size_t size() const { return mPairs.size(); }
    bool empty() const { return mPairs.empty(); }
    const_iterator begin() const { return mPairs.begin(); }
    const_iterator end() const { return mPairs.end(); }
    bool operator==(const StringMap& other) const { return mPairs == other.mPairs; }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    // Small maps (a record has a dozen fields) are searched in order; larger ones get an index.
    static constexpr std::size_t kLinearLimit = 16;
    std::ptrdiff_t IndexOf(std::string_view key) const;
    void Reindex();

    std::vector<value_type> mPairs;
    std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>> mIndex;
};

/// The JSON node: the one in-memory form of server replies, request bodies, the player data object
/// and the table files.
///
/// Strings have two forms. `str()` is the stored text exactly as it stands between the quotes when
/// printed: a string read from JSON keeps its raw text (escape sequences undecoded) and prints back
/// unchanged. A string that program code puts into a node (CreateStringObject, Add, AddField and
/// SetField with text, the object made from a map) is stored escaped (quote, backslash, control
/// characters), so a nickname holding a quote cannot corrupt the uploaded player data. `Text()`
/// decodes the escapes and gives the plain text, for code that reads a value. Keys follow the same
/// rule: names given by code are escaped before they are stored or looked up, a name matches a
/// read key that spells the same text, and `KeyText` gives a key back in the form code passes in.
///
/// Children belong to their parent; index and field lookups hand out pointers that stay valid
/// until that child is removed or its parent is cleared or destroyed. Nodes are move-only; `Copy`
/// makes an independent tree. Reading, printing, copying and destroying never recurse, so no depth
/// of nesting can overflow the stack.
class JSONObject {
public:
    /// The kinds of node. `NULL` is a macro of the C and C++ headers, so the null kind is spelled
    /// `Null`; the numbers are the game's.
    enum class Type : std::uint8_t {
        Null = 0,
        STRING = 1,
        NUMBER = 2,
        OBJECT = 3,
        ARRAY = 4,
        BOOL = 5,
        BAKED = 6
    };

    /// Input nested deeper than this is not read (the result is the null node, with a warning).
    static constexpr int kMaxReadDepth = 10000;
    /// Printing leaves out every node nested deeper than this below the printed one (together with
    /// its key and comma, so the text stays valid JSON).
    static constexpr int kMaxPrintDepth = 100;

    /// The empty node: null until the first Add makes it an array or the first AddField an object.
    JSONObject() noexcept;
    /// A node of a kind: an empty array, object or string, the number 0, false, or null.
    explicit JSONObject(Type type) noexcept;
    explicit JSONObject(bool value) noexcept;
    explicit JSONObject(float value) noexcept;
    explicit JSONObject(double value) noexcept : JSONObject(static_cast<float>(value)) {}
    /// An integer number: printed in plain decimal.
    template <IntegerValue T>
    explicit JSONObject(T value) noexcept : JSONObject(static_cast<std::int64_t>(value), IntTag{}) {}
    /// An object with one string member per pair, in the map's order (values and keys escaped).
    explicit JSONObject(const StringMap& map);
    // Text is read with Parse or made a string with CreateStringObject; never a bool by accident.
    JSONObject(const char*) = delete;

    JSONObject(JSONObject&& other) noexcept;
    JSONObject& operator=(JSONObject&& other) noexcept;
    JSONObject(const JSONObject&) = delete;
    JSONObject& operator=(const JSONObject&) = delete;
    ~JSONObject();

    /// Reads JSON text leniently: surrounding blanks (space, CR, LF, tab, U+FEFF) are trimmed,
    /// true/false/null in any letter case, strings kept raw, a number with no "." also kept as a
    /// 64-bit integer (one in exponent form without "." reads as null), empty members skipped.
    /// Empty or unreadable text gives the null node: so does any break of the structure (an open
    /// bracket, a missing ":" or ",", text after the value). A scalar that cannot be read inside an
    /// array or object is a null member.
    static JSONObject Parse(std::string_view text);
    /// A string node made by code: the text is stored escaped.
    static JSONObject CreateStringObject(std::string_view text);
    /// A node whose text is printed unchanged (kind BAKED); the game itself makes none.
    static JSONObject CreateBakedObject(std::string_view rawText);

    Type type() const { return mType; }
    bool IsNull() const { return mType == Type::Null; }
    bool IsString() const { return mType == Type::STRING; }
    bool IsNumber() const { return mType == Type::NUMBER; }
    bool IsObject() const { return mType == Type::OBJECT; }
    bool IsArray() const { return mType == Type::ARRAY; }
    bool IsBool() const { return mType == Type::BOOL; }
    bool IsBaked() const { return mType == Type::BAKED; }

    /// The stored text of a string or baked node (raw or escaped, see above); empty otherwise.
    std::string_view str() const;
    /// The plain text of a string node with its escapes decoded (\uXXXX to UTF-8); empty otherwise.
    std::string Text() const;
    /// The number as a 32-bit float (0 for other kinds).
    float n() const { return mType == Type::NUMBER ? mNum.n : 0.0f; }
    /// The number as a 64-bit integer when it was read or made as one (0 otherwise).
    std::int64_t i() const { return mType == Type::NUMBER ? mNum.i : 0; }
    /// Whether the number is an integer (printed in plain decimal).
    bool useInt() const { return mType == Type::NUMBER && (mFlags & kUseInt) != 0; }
    bool b() const { return mType == Type::BOOL && (mFlags & kTrue) != 0; }

    /// Number of children of an array or object (0 when empty); -1 for every other kind.
    int Count() const { return IsContainer() ? static_cast<int>(mList.count) : -1; }
    /// The child at index, or none past the end or when the member has no value.
    JSONObject* operator[](int index);
    const JSONObject* operator[](int index) const;
    /// The first member of that name (same as GetField).
    JSONObject* operator[](std::string_view name) { return GetField(name); }
    const JSONObject* operator[](std::string_view name) const { return GetField(name); }
    /// The key of the member at index as stored (empty past the end or for an array).
    std::string_view KeyAt(int index) const;
    /// The key of the member at index as plain text, the form code passes in: GetField, SetField
    /// and RemoveField with it reach that member's name.
    std::string KeyText(int index) const;

    /// The first member of that name, or none (also for a node that is not an object).
    JSONObject* GetField(std::string_view name);
    const JSONObject* GetField(std::string_view name) const;
    bool HasField(std::string_view name) const;

    /// Appends a member; keys need not be unique. A node that is not an object becomes one first:
    /// an array's children get the keys "0", "1" and so on, any other content is dropped.
    void AddField(std::string_view name, JSONObject value);
    void AddField(std::string_view name, std::string_view text) { AddField(name, CreateStringObject(text)); }
    void AddField(std::string_view name, const char* text) { AddField(name, CreateStringObject(text)); }
    void AddField(std::string_view name, bool value) { AddField(name, JSONObject(value)); }
    void AddField(std::string_view name, float value) { AddField(name, JSONObject(value)); }
    void AddField(std::string_view name, double value) { AddField(name, JSONObject(value)); }
    template <IntegerValue T> void AddField(std::string_view name, T value) {
        AddField(name, JSONObject(value));
    }

    /// Removes the first member of that name, then appends the new one: a replaced member moves
    /// to the end.
    void SetField(std::string_view name, JSONObject value);
    void SetField(std::string_view name, std::string_view text) { SetField(name, CreateStringObject(text)); }
    void SetField(std::string_view name, const char* text) { SetField(name, CreateStringObject(text)); }
    void SetField(std::string_view name, bool value) { SetField(name, JSONObject(value)); }
    void SetField(std::string_view name, float value) { SetField(name, JSONObject(value)); }
    void SetField(std::string_view name, double value) { SetField(name, JSONObject(value)); }
    template <IntegerValue T> void SetField(std::string_view name, T value) {
        SetField(name, JSONObject(value));
    }

    /// Removes the first member of that name, if any.
    void RemoveField(std::string_view name);

    /// Appends a child. A node that is not an array becomes one first: an object keeps its
    /// children and loses its keys, any other content is dropped.
    void Add(JSONObject value);
    void Add(std::string_view text) { Add(CreateStringObject(text)); }
    void Add(const char* text) { Add(CreateStringObject(text)); }
    void Add(bool value) { Add(JSONObject(value)); }
    void Add(float value) { Add(JSONObject(value)); }
    void Add(double value) { Add(JSONObject(value)); }
    template <IntegerValue T> void Add(T value) { Add(JSONObject(value)); }

    /// Replaces the child at index (nothing past the end); its key stays.
    void SetItem(int index, JSONObject value);
    /// Leaves the member at index without a value: it keeps its key and place in Count, lookups
    /// give none, and printing and ToDictionary skip it.
    void SetItem(int index, std::nullptr_t);

    /// Drops all content: the node becomes null.
    void Clear();
    /// An independent tree: this node printed and read again (so it carries the print's limits).
    JSONObject Copy() const;
    /// Compact JSON text: no blanks or line breaks; strings and keys between quotes as stored, except
    /// that what leniently read text may hold and JSON forbids (a backslash that starts no escape, a
    /// control character) is printed escaped, so the text is always valid JSON; integers in
    /// plain decimal, other numbers in the float's general form with up to 7 significant digits
    /// (a code-made NaN or infinity as the quoted words "NaN", "INFINITY", "NEGINFINITY").
    std::string ToString() const;
    /// The members of an object as text: a string its stored text, a number its float's general
    /// form (even when it is an integer), a bool "True" or "False"; other members are left out and
    /// a repeated key keeps its first value. None for a node that is not an object.
    std::optional<StringMap> ToDictionary() const;

    /// Text of a float in the general form with up to 7 significant digits ("0.5", "1.234568E+08").
    static std::string FloatToString(float value);

private:
    friend class Parser;
    friend class Printer;
    struct IntTag {};
    JSONObject(std::int64_t value, IntTag) noexcept;

    // Text storage: up to kInline bytes inside the node, longer text in the node pool.
    struct Chars {
        static constexpr std::uint32_t kInline = 20;
        char buf[kInline];
        std::uint32_t len;
        const char* data() const;
        std::string_view view() const { return {data(), len}; }
        void Assign(std::string_view s);
        // As Assign, for a text inside the input that ends at inputEnd.
        void AssignFromInput(std::string_view s, const char* inputEnd);
        void Release();
    };
    struct Number {
        std::int64_t i;
        float n;
    };
    struct KeyIndex;
    struct List {
        JSONObject** items;
        std::uint32_t count;
        std::uint32_t cap;
        // Lookup by key on a large object, made by the first lookup that needs it.
        KeyIndex* index;
    };
    // kArenaNode: the node itself (and a long key) lives in a read document's arena and stays
    // with the node; kArenaList: the child list is arena memory; kArenaRoot: the content is a
    // whole read document, freed with its arena while nothing of it has changed.
    enum : std::uint8_t {
        kUseInt = 1,
        kTrue = 2,
        kNoValue = 4,
        kArenaNode = 8,
        kArenaList = 16,
        kArenaRoot = 32
    };

    bool IsContainer() const { return mType == Type::OBJECT || mType == Type::ARRAY; }
    bool HasText() const { return mType == Type::STRING || mType == Type::BAKED; }
    // Frees all content iteratively and leaves a null node; the key is kept.
    void ReleaseContent() noexcept;
    // Marks the arena this node or its content lives in as changed: it is then freed block by block.
    void Touch() const noexcept;
    void TakeContent(JSONObject& other) noexcept;
    void PushChild(JSONObject* child);
    void RemoveAt(std::uint32_t index);
    // The first member with that stored key, or none; the position of a member.
    JSONObject* FindStored(std::string_view storedName) const;
    std::uint32_t PositionOf(const JSONObject* child) const;
    const KeyIndex* EnsureIndex() const;
    void DropIndex() noexcept;
    void AddStoredField(std::string_view storedName, JSONObject& value);
    void MakeArray();
    void MakeObject();

    Chars mKey; // this node's key in its parent object
    union {
        Chars mStr;
        Number mNum;
        List mList;
    };
    Type mType;
    std::uint8_t mFlags;
    // The key holds a raw escape or control character, so code's name for it may be spelled
    // otherwise; worked out when the key is set, which is the only place that writes it.
    bool mKeyRaw;
};

/// Counts of the node pool of the calling thread, for the benchmark: blocks handed out (nodes,
/// long texts, child lists) and system allocations behind them.
struct PoolCounters {
    std::uint64_t blocks = 0;
    std::uint64_t systemAllocations = 0;
};
PoolCounters CurrentPoolCounters();

} // namespace Raradivav::JSON
