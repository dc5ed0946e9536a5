/*
 * Holds JSON values as nodes that own their children, reads text into them and prints them back.
 * Parse builds the tree in one loop with its own stacks, taking memory from an arena made for that
 * document; values built in code use per-thread free lists. Texts and keys stay escaped, so
 * decoding is left to Text, KeyText and the matching of keys that hold escapes. A change to a read
 * document must call Touch before it frees or links blocks, since an unchanged one is freed chunk
 * by chunk without visiting its nodes.
 */
#include "core/json/JSONObject.h"

#include "core/base/csJsonEscape.h"
#include "core/base/csUnicodeText.h"
#include "core/logging/Debug.h"

#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <stdexcept>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace Raradivav::JSON {

// ---- StringMap

StringMap::StringMap(std::initializer_list<value_type> pairs) {
    // Goes through Add, so of two pairs with the same key the first one stays and the later one is
    // dropped.
    for (const value_type& pair : pairs)
        Add(pair.first, pair.second);
}

StringMap::StringMap(const std::vector<value_type>& pairs) {
    for (const value_type& pair : pairs)
        Add(pair.first, pair.second);
}

std::ptrdiff_t StringMap::IndexOf(std::string_view key) const {
    // An empty mIndex means the map is small enough to scan, since Reindex leaves it empty up to
    // kLinearLimit pairs. Once filled it has to know each key, or present keys would read as
    // missing.
    if (!mIndex.empty()) {
        auto it = mIndex.find(key);
        return it == mIndex.end() ? -1 : static_cast<std::ptrdiff_t>(it->second);
    }
    for (std::size_t i = 0; i < mPairs.size(); ++i)
        if (mPairs[i].first == key) return static_cast<std::ptrdiff_t>(i);
    return -1;
}

// Rebuilds the index from the pairs. It stores positions, and a removal shifts the later pairs
// down, so patching the removed entry alone would leave the others wrong.
void StringMap::Reindex() {
    mIndex.clear();
    if (mPairs.size() <= kLinearLimit) return;
    mIndex.reserve(mPairs.size());
    for (std::size_t i = 0; i < mPairs.size(); ++i)
        mIndex.emplace(mPairs[i].first, i);
}

bool StringMap::Add(std::string key, std::string value) {
    if (IndexOf(key) >= 0) return false;
    mPairs.emplace_back(std::move(key), std::move(value));
    // Crossing the limit indexes the pairs already held; beyond it the new pair is entered alone.
    // When a removal brings the map back to the limit the index is gone, and the next Add crosses
    // the limit again.
    if (mPairs.size() == kLinearLimit + 1)
        Reindex();
    else if (!mIndex.empty())
        mIndex.emplace(mPairs.back().first, mPairs.size() - 1);
    return true;
}

// A known key keeps its place in the order and gets the new value; an unknown one goes to the end.
void StringMap::Set(std::string key, std::string value) {
    if (std::string* existing = Find(key))
        *existing = std::move(value);
    else
        Add(std::move(key), std::move(value));
}

const std::string* StringMap::Find(std::string_view key) const {
    std::ptrdiff_t index = IndexOf(key);
    return index < 0 ? nullptr : &mPairs[static_cast<std::size_t>(index)].second;
}

std::string* StringMap::Find(std::string_view key) {
    std::ptrdiff_t index = IndexOf(key);
    return index < 0 ? nullptr : &mPairs[static_cast<std::size_t>(index)].second;
}

bool StringMap::Remove(std::string_view key) {
    std::ptrdiff_t index = IndexOf(key);
    if (index < 0) return false;
    mPairs.erase(mPairs.begin() + index);
    Reindex();
    return true;
}

// Inserts an empty value for a missing key, as a standard map does. The reference points into
// mPairs, so a later Add or Remove may leave it dangling.
std::string& StringMap::operator[](std::string_view key) {
    std::ptrdiff_t index = IndexOf(key);
    if (index < 0) {
        Add(std::string(key), std::string());
        return mPairs.back().second;
    }
    return mPairs[static_cast<std::size_t>(index)].second;
}

// ---- Node pool
//
// Nodes, long texts and child lists come from per-thread free lists carved out of 64 KB chunks, so
// reading a document costs about one pointer bump per node instead of a heap allocation. Chunks are
// never returned; a thread that ends hands its free lists to the next thread that needs memory.
// Under AddressSanitizer every block goes to the heap so that misuse is still caught.

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUsePool = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kUsePool = false;
#else
constexpr bool kUsePool = true;
#endif
#else
constexpr bool kUsePool = true;
#endif

// Class c holds blocks of c * 8 bytes: a request of 20 bytes is class 3 and gets 24, and 512 is
// class 64. Index 64 must exist, hence the + 1 in the number of classes.
constexpr std::size_t kGranule = 8;
constexpr std::size_t kMaxPooled = 512;
constexpr std::size_t kClasses = kMaxPooled / kGranule + 1;
constexpr std::size_t kChunkBytes = 64 * 1024;

// Overlays the first bytes of a free block, so the lists need no memory of their own. The smallest
// block therefore has to be large enough for a pointer.
struct FreeBlock {
    FreeBlock* next;
};

// Trivially destructible, so frees that come after the thread's teardown still find it.
struct LocalPool {
    // One list of freed blocks for each size class; bump to bumpEnd is the part of the current
    // chunk not yet handed out.
    FreeBlock* free[kClasses];
    char* bump;
    char* bumpEnd;
    bool registered;
    bool retired;
    PoolCounters counters;
};
// Zero-filled without any code at thread start, so the allocation path can read it with no check
// for first use.
constinit thread_local LocalPool tPool{};

struct SharedPool {
    // Guards the three members below, which are touched by Refill, FreeRetired and the destructor
    // of PoolRetirer.
    std::mutex mutex;
    FreeBlock* orphans[kClasses] = {};
    std::vector<std::pair<char*, char*>> spareRegions; // unused ends of retired threads' chunks
    std::vector<void*> chunks;
};

SharedPool& Shared() {
    static SharedPool* const shared = new SharedPool; // lives to the very end of the process
    return *shared;
}

// Puts the from list in front of the into list and empties from. The walk covers from, so the cost
// follows the length of the list that moves, not of the one that receives it.
void Splice(FreeBlock*& into, FreeBlock*& from) {
    if (!from) return;
    FreeBlock* tail = from;
    while (tail->next)
        tail = tail->next;
    tail->next = into;
    into = from;
    from = nullptr;
}

// Hands over the thread's free blocks when the thread ends. Setting retired sends later frees of
// this thread to FreeRetired, so that nothing lands on lists that no one will collect again.
struct PoolRetirer {
    bool active = false;
    ~PoolRetirer() {
        SharedPool& shared = Shared();
        std::lock_guard<std::mutex> lock(shared.mutex);
        for (std::size_t c = 0; c < kClasses; ++c)
            Splice(shared.orphans[c], tPool.free[c]);
        // A shorter tail is given up, because Refill cuts a block of up to 512 bytes from a spare
        // region without checking that it fits.
        if (tPool.bumpEnd - tPool.bump >= static_cast<std::ptrdiff_t>(kMaxPooled))
            shared.spareRegions.emplace_back(tPool.bump, tPool.bumpEnd);
        // With both ends null the region measures 0 bytes, so a late PoolAllocate falls through to
        // Refill.
        tPool.bump = tPool.bumpEnd = nullptr;
        tPool.retired = true;
    }
};
thread_local PoolRetirer tRetirer;

// The slow path: it tries blocks left by ended threads, then a spare region, then a new chunk. A
// live thread adopts the orphans of every size class under one lock, which may serve many later
// requests; a retired thread takes a single block and keeps nothing.
[[gnu::noinline]] void* Refill(std::size_t cls) {
    LocalPool& pool = tPool;
    if (!pool.registered && !pool.retired) {
        pool.registered = true;
        // Writing to the object is what constructs it in this thread and registers its destructor.
        // The test of retired above keeps that from happening again after the teardown.
        tRetirer.active = true;
    }
    SharedPool& shared = Shared();
    std::lock_guard<std::mutex> lock(shared.mutex);
    if (!pool.retired)
        for (std::size_t c = 0; c < kClasses; ++c)
            Splice(pool.free[c], shared.orphans[c]);
    else if (FreeBlock* block = shared.orphans[cls]) {
        shared.orphans[cls] = block->next;
        return block;
    }
    // The orphans just adopted may include a block of the wanted class.
    if (FreeBlock* block = pool.free[cls]) {
        pool.free[cls] = block->next;
        return block;
    }
    const std::size_t size = cls * kGranule;
    if (!pool.retired && !shared.spareRegions.empty()) {
        const auto [begin, end] = shared.spareRegions.back();
        shared.spareRegions.pop_back();
        // Replaces the current region; what was left of it was smaller than this request and is
        // dropped.
        pool.bump = begin + size; // spare regions hold at least kMaxPooled bytes
        pool.bumpEnd = end;
        return begin;
    }
    char* chunk = static_cast<char*>(::operator new(kChunkBytes));
    ++pool.counters.systemAllocations;
    shared.chunks.push_back(chunk);
    if (pool.retired) return chunk; // the rest of the chunk is not handed out again
    pool.bump = chunk + size;
    pool.bumpEnd = chunk + kChunkBytes;
    return chunk;
}

// A free after the thread's teardown (a thread_local or static node destroyed late).
[[gnu::noinline]] void FreeRetired(FreeBlock* block, std::size_t cls) {
    SharedPool& shared = Shared();
    std::lock_guard<std::mutex> lock(shared.mutex);
    block->next = shared.orphans[cls];
    shared.orphans[cls] = block;
}

// Takes a free block of the class, else cuts one off the current chunk, else calls Refill. The
// memory is uninitialised, and the caller has to remember the byte count for PoolFree, since a
// block carries no size.
[[gnu::always_inline]] inline void* PoolAllocate(std::size_t bytes) {
    LocalPool& pool = tPool;
    ++pool.counters.blocks;
    if (!kUsePool || bytes > kMaxPooled) {
        ++pool.counters.systemAllocations;
        return ::operator new(bytes);
    }
    const std::size_t cls = (bytes + kGranule - 1) / kGranule;
    if (FreeBlock* block = pool.free[cls]) {
        pool.free[cls] = block->next;
        return block;
    }
    const std::size_t size = cls * kGranule;
    if (static_cast<std::size_t>(pool.bumpEnd - pool.bump) >= size) {
        char* p = pool.bump;
        pool.bump += size;
        return p;
    }
    return Refill(cls);
}

// Pushes the block on the list of the freeing thread, which need not be the one that allocated it.
// The byte count must be that of the allocation, or the block would join the list of another size.
[[gnu::always_inline]] inline void PoolFree(void* p, std::size_t bytes) noexcept {
    if (!kUsePool || bytes > kMaxPooled) {
        ::operator delete(p);
        return;
    }
    const std::size_t cls = (bytes + kGranule - 1) / kGranule;
    FreeBlock* block = static_cast<FreeBlock*>(p);
    LocalPool& pool = tPool;
    if (pool.retired) {
        FreeRetired(block, cls);
        return;
    }
    block->next = pool.free[cls];
    pool.free[cls] = block;
}

// ---- Document arenas
//
// A read document takes its nodes, texts and lists from an arena of its own, so freeing it while
// it is as read costs a few chunk frees. Every arena block finds its arena from its address. A
// change anywhere in the document (or a move out of it, or a key index made) marks the arena changed;
// from then on its blocks are counted off one by one as they are freed, and the arena goes with
// the last one, wherever the moves have taken them.

struct ArenaState {
    // Blocks not yet freed. It means nothing during a read and is set from made once the read has
    // succeeded.
    std::atomic<std::int64_t> live{0};
    // True while the document is as read, which allows freeing the arena without visiting its
    // blocks. Once false it is never set back.
    std::atomic<bool> pristine{true};
    // Blocks handed out so far; a plain integer is enough, as a single thread carries out a read.
    std::int64_t made = 0;
    char* bump = nullptr;
    char* bumpEnd = nullptr;
    std::vector<void*> chunks;    // whole chunks (or, under the address checker, every block)
    std::vector<void*> bigBlocks; // chunks of their own for blocks larger than a chunk
};

// The chunk size is also the alignment, so clearing the low 16 bits of a block address gives the
// chunk start, where the header holds the arena pointer: 0x7f0000012348 leads to 0x7f0000010000.
constexpr std::size_t kArenaChunk = 64 * 1024;
constexpr std::size_t kArenaHeader = 16;
// Freed chunks kept for the next document rather than handed back to the system, which would
// make every read fault its memory in again.
constexpr std::size_t kSpareChunks = 256;

struct ChunkCache {
    std::mutex mutex;
    std::vector<void*> chunks;
};

ChunkCache& SpareChunks() {
    static ChunkCache* const cache = [] {
        auto* made = new ChunkCache; // lives to the very end of the process
        made->chunks.reserve(kSpareChunks);
        return made;
    }();
    return *cache;
}

// A reused chunk still has its old contents, so the taker must write the header anew. The lock
// covers the cache and is released before the system allocation.
void* TakeChunk() {
    ChunkCache& cache = SpareChunks();
    {
        std::lock_guard<std::mutex> lock(cache.mutex);
        if (!cache.chunks.empty()) {
            void* chunk = cache.chunks.back();
            cache.chunks.pop_back();
            return chunk;
        }
    }
    void* chunk = std::aligned_alloc(kArenaChunk, kArenaChunk);
    if (!chunk) throw std::bad_alloc();
    return chunk;
}

// Cuts a block off the current chunk, rounded up to 8 bytes so that nodes and pointer lists stay
// aligned. Each call raises made, and a changed document must later release each of these blocks
// exactly once, or its arena would never reach the count at which it is freed.
void* ArenaAllocate(ArenaState& arena, std::size_t bytes) {
    bytes = (bytes + 7) & ~std::size_t{7};
    ++arena.made;
    if (!kUsePool) {
        // Under the address checker each block is its own allocation, headed by its arena.
        char* block = static_cast<char*>(::operator new(bytes + kArenaHeader));
        ArenaState* self = &arena;
        std::memcpy(block, &self, sizeof self);
        arena.chunks.push_back(block);
        return block + kArenaHeader;
    }
    if (static_cast<std::size_t>(arena.bumpEnd - arena.bump) < bytes) {
        ArenaState* self = &arena;
        if (bytes + kArenaHeader > kArenaChunk) {
            // Rounded up to whole chunks: a text of 70000 bytes needs 70016 with the header and
            // gets 131072. The current chunk stays in use for later small blocks.
            const std::size_t size = (bytes + kArenaHeader + kArenaChunk - 1) & ~(kArenaChunk - 1);
            char* big = static_cast<char*>(std::aligned_alloc(kArenaChunk, size));
            if (!big) throw std::bad_alloc();
            arena.bigBlocks.push_back(big);
            std::memcpy(big, &self, sizeof self);
            return big + kArenaHeader;
        }
        // Room for the entry comes first, so the push_back below cannot throw and lose the chunk
        // just taken.
        arena.chunks.reserve(arena.chunks.size() + 1);
        char* chunk = static_cast<char*>(TakeChunk());
        arena.chunks.push_back(chunk);
        std::memcpy(chunk, &self, sizeof self);
        arena.bump = chunk + kArenaHeader;
        arena.bumpEnd = chunk + kArenaChunk;
    }
    char* p = arena.bump;
    arena.bump += bytes;
    return p;
}

// Expects the first address of an arena block; for pool memory it would read a foreign header.
// Large blocks work too, because they start within the first 64 KB of their own aligned memory.
ArenaState* ArenaOf(const void* block) {
    const char* header = kUsePool ? reinterpret_cast<const char*>(reinterpret_cast<std::uintptr_t>(block) &
                                                                  ~(std::uintptr_t{kArenaChunk} - 1))
                                  : static_cast<const char*>(block) - kArenaHeader;
    ArenaState* arena;
    std::memcpy(&arena, header, sizeof arena);
    return arena;
}

// Frees the memory without running node destructors. That fits a document as read, which owns
// nothing outside its arena, while a changed one gets here after its last block was released.
void DestroyArena(ArenaState* arena) noexcept {
    if (!kUsePool) {
        for (void* block : arena->chunks)
            ::operator delete(block);
    } else {
        for (void* big : arena->bigBlocks)
            std::free(big);
        ChunkCache& cache = SpareChunks();
        std::lock_guard<std::mutex> lock(cache.mutex);
        for (void* chunk : arena->chunks) {
            if (cache.chunks.size() < kSpareChunks)
                cache.chunks.push_back(chunk); // reserved up front, so this cannot throw
            else
                std::free(chunk);
        }
    }
    delete arena;
}

// One block of a changed arena is freed.
void ReleaseArenaBlock(const void* block) noexcept {
    // fetch_sub returns the count before the call, so 1 means this block was the last. The
    // acquire-release order makes the work of other threads on their blocks visible to the one
    // that tears the arena down.
    ArenaState* arena = ArenaOf(block);
    if (arena->live.fetch_sub(1, std::memory_order_acq_rel) == 1) DestroyArena(arena);
}

// A stack of trivially copyable values that lives on the C++ stack until it outgrows it.
template <typename T, std::size_t N> class ScratchStack {
public:
    ScratchStack() = default;
    // Copying is barred because mData may point at the object's own mInline.
    ScratchStack(const ScratchStack&) = delete;
    ScratchStack& operator=(const ScratchStack&) = delete;
    ~ScratchStack() {
        if (mData != mInline) std::free(mData);
    }
    void push(const T& value) {
        if (mSize == mCap) Grow();
        mData[mSize++] = value;
    }
    T& back() { return mData[mSize - 1]; }
    void pop() { --mSize; }
    std::size_t size() const { return mSize; }
    bool empty() const { return mSize == 0; }
    T* data() { return mData; }
    T& operator[](std::size_t i) { return mData[i]; }
    void resize_down(std::size_t n) { mSize = n; }

private:
    // Doubles the room and moves the values, so references taken from back() or operator[] dangle
    // after a push that grows the stack. memcpy is enough for the trivially copyable values.
    void Grow() {
        const std::size_t cap = mCap * 2;
        T* data = static_cast<T*>(std::malloc(cap * sizeof(T)));
        if (!data) throw std::bad_alloc();
        std::memcpy(static_cast<void*>(data), mData, mSize * sizeof(T));
        if (mData != mInline) std::free(mData);
        mData = data;
        mCap = cap;
    }
    T mInline[N];
    T* mData = mInline;
    std::size_t mSize = 0;
    std::size_t mCap = N;
};

// ---- Character classes

enum : std::uint8_t { kBlank = 1, kDelimiter = 2, kMaybeBom = 4 };

constexpr auto kCharClass = [] {
    std::array<std::uint8_t, 256> table{};
    // A blank also ends a number or word, so it carries both bits.
    for (unsigned char c : {' ', '\t', '\r', '\n'})
        table[c] = kBlank | kDelimiter;
    for (unsigned char c : {',', ']', '}', ':', '"', '[', '{'})
        table[c] = kDelimiter;
    table[0xEF] = kMaybeBom; // first byte of U+FEFF in UTF-8
    return table;
}();

inline std::uint8_t ClassOf(char c) {
    return kCharClass[static_cast<unsigned char>(c)];
}

inline bool IsBomAt(const char* p, const char* end) {
    return end - p >= 3 && static_cast<unsigned char>(p[0]) == 0xEF &&
           static_cast<unsigned char>(p[1]) == 0xBB && static_cast<unsigned char>(p[2]) == 0xBF;
}

#ifdef __SSE2__
// Index of the first byte of v that is not a space, tab, CR or LF; 16 when all are.
inline int FirstNonBlank(__m128i v) {
    const __m128i blank = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))),
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\t')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\r'))));
    // movemask gives one bit for each blank byte, lowest address first. Inverted and cut to 16
    // bits, its lowest set bit marks the first other byte: two spaces and then "a" give 2.
    const unsigned mask = ~static_cast<unsigned>(_mm_movemask_epi8(blank)) & 0xFFFFu;
    return mask ? __builtin_ctz(mask) : 16;
}
#endif

// Also passes over byte order marks between tokens, so a byte 0xEF does not end the search until
// IsBomAt has looked at the two bytes after it. Returns end when nothing else is left.
inline const char* SkipBlanks(const char* p, const char* end) {
    // Compact text has no blank or a single one here: only longer runs take the wide path.
    if (p < end && !(ClassOf(*p) & (kBlank | kMaybeBom))) return p;
#ifdef __SSE2__
    // A wide load must not read past the input, so this loop stops with fewer than 16 bytes to go
    // and the byte loop below does the rest.
    while (end - p >= 16) {
        const int skip = FirstNonBlank(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
        p += skip;
        if (skip < 16) {
            if (!IsBomAt(p, end)) return p;
            p += 3;
        }
    }
#endif
    while (p < end) {
        const std::uint8_t cls = ClassOf(*p);
        if (cls & kBlank)
            ++p;
        else if ((cls & kMaybeBom) && IsBomAt(p, end))
            p += 3;
        else
            break;
    }
    return p;
}

// Cuts blanks and byte order marks off both ends. The parser relies on this: a non-empty result
// starts with a real character, which it may read at once.
std::string_view Trim(std::string_view text) {
    const char* p = SkipBlanks(text.data(), text.data() + text.size());
    const char* end = text.data() + text.size();
    while (end > p) {
        if (ClassOf(end[-1]) & kBlank)
            --end;
        else if (end - p >= 3 && IsBomAt(end - 3, end))
            end -= 3;
        else
            break;
    }
    return {p, static_cast<std::size_t>(end - p)};
}

// Returns end when neither is found. The bytes of multi-byte UTF-8 characters are 0x80 or above,
// so none of them can be mistaken for a quote or a backslash.
inline const char* FindQuoteOrBackslash(const char* p, const char* end) {
#ifdef __SSE2__
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int mask =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)));
        if (mask) return p + __builtin_ctz(static_cast<unsigned>(mask));
        p += 16;
    }
#endif
    while (p < end && *p != '"' && *p != '\\')
        ++p;
    return p;
}

// Where stored string text stops being valid JSON string content: a control character or a
// backslash that starts no escape. Text read leniently may hold either; all else is valid.
constexpr auto kStringSpecial = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 0x20; ++c)
        table[c] = true;
    table['\\'] = true;
    return table;
}();

inline bool IsStringSpecial(char c) {
    return kStringSpecial[static_cast<unsigned char>(c)];
}

long ReadHex4(std::string_view text, std::size_t at);

// Length of the valid escape at text[at] (a backslash), 0 when it is not one.
std::size_t EscapeLengthAt(std::string_view text, std::size_t at) {
    if (at + 1 >= text.size()) return 0;
    switch (text[at + 1]) {
    case '"':
    case '\\':
    case '/':
    case 'b':
    case 'f':
    case 'n':
    case 'r':
    case 't':
        return 2;
    case 'u':
        return ReadHex4(text, at + 2) >= 0 ? 6 : 0;
    default:
        return 0;
    }
}

#ifdef __SSE2__
// A bit for each byte below 0x20 or a backslash; a signed compare after a bias finds the controls.
inline unsigned StringSpecialMask(__m128i v) {
    // SSE2 compares bytes as signed. Flipping the top bit maps 0x1F to -97, 0x20 to -96 and 0xFF
    // to 127, so one compare with -96 finds the controls, and the bytes of UTF-8 characters are
    // not caught with them.
    const __m128i biased = _mm_xor_si128(v, _mm_set1_epi8(static_cast<char>(0x80)));
    const __m128i control = _mm_cmplt_epi8(biased, _mm_set1_epi8(static_cast<char>(0x20 ^ 0x80)));
    const __m128i backslash = _mm_cmpeq_epi8(v, _mm_set1_epi8('\\'));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(control, backslash)));
}
#endif

// Hops from one special byte to the next. A control character or a broken escape ends it with
// false; a valid escape is stepped over as a unit, so the second backslash of a pair is not taken
// for a new start.
bool IsValidStringContent(std::string_view text) {
    const char* const begin = text.data();
    const char* p = begin;
    const char* const end = p + text.size();
    for (;;) {
#ifdef __SSE2__
        while (end - p >= 16) {
            const unsigned mask = StringSpecialMask(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
            if (mask) {
                p += __builtin_ctz(static_cast<unsigned>(mask));
                break;
            }
            p += 16;
        }
#endif
        while (p < end && !IsStringSpecial(*p))
            ++p;
        if (p == end) return true;
        if (*p != '\\') return false;
        const std::size_t length = EscapeLengthAt(text, static_cast<std::size_t>(p - begin));
        if (length == 0) return false;
        p += length;
    }
}

// The text with what breaks a JSON string escaped: a backslash that starts no escape becomes
// "\\" (so Text() reads the same), a control character its escape. Valid escapes stay as written.
std::string RepairStringContent(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t k = 0; k < text.size();) {
        const char c = text[k];
        if (c == '\\') {
            // In "a\qb\n" the backslash before q gets doubled while "\n" is copied as a pair,
            // which gives "a\\qb\n".
            const std::size_t length = EscapeLengthAt(text, k);
            if (length) {
                out.append(text.substr(k, length));
                k += length;
            } else {
                out += "\\\\";
                ++k;
            }
            continue;
        }
        if (IsStringSpecial(c))
            csJsonEscape::Append(out, text.substr(k, 1));
        else
            out += c;
        ++k;
    }
    return out;
}

// Code-given text in its stored (escaped) form, copied only when it has to change.
class StoredText {
public:
    // The view points at the caller's text or at mEscaped, so the object must not be copied or
    // moved and must not outlive the text. StoredText(name).view() may be passed to a call, as the
    // temporary lasts until that call returns.
    explicit StoredText(std::string_view text) {
        if (csJsonEscape::NeedsEscape(text)) {
            mEscaped = csJsonEscape::Escape(text);
            mView = mEscaped;
        } else {
            mView = text;
        }
    }
    std::string_view view() const { return mView; }

private:
    std::string mEscaped;
    std::string_view mView;
};

// lowerWord must be lower case already, since letters are folded in text alone, and just the ASCII
// ones.
bool EqualsIgnoreCase(std::string_view text, std::string_view lowerWord) {
    if (text.size() != lowerWord.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lowerWord[i]) return false;
    }
    return true;
}

inline bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads the four hex digits after "\u" at text[at]; -1 when they are not there.
long ReadHex4(std::string_view text, std::size_t at) {
    if (at + 4 > text.size()) return -1;
    long value = 0;
    for (std::size_t k = at; k < at + 4; ++k) {
        const int d = csUnicodeText::HexDigitValue(text[k]);
        if (d < 0) return -1;
        value = (value << 4) | d;
    }
    return value;
}

} // namespace

namespace {

// Undoes the escapes of a stored text. Whatever is not a valid escape comes out as written,
// including a lone backslash at the end, so text that was read leniently cannot make it fail.
std::string DecodeText(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    for (std::size_t k = 0; k < raw.size(); ++k) {
        const char c = raw[k];
        if (c != '\\' || k + 1 >= raw.size()) {
            out += c;
            continue;
        }
        const char e = raw[k + 1];
        switch (e) {
        case '"':
        case '\\':
        case '/':
            out += e;
            break;
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'u': {
            long unit = ReadHex4(raw, k + 2);
            // Two characters are consumed here, the backslash and the u; those after them are then
            // read as plain text.
            if (unit < 0) {
                out += "\\u"; // not an escape after all: kept as written
                break;
            }
            std::uint32_t cp = static_cast<std::uint32_t>(unit);
            std::size_t used = 6;
            if (cp >= 0xD800 && cp <= 0xDBFF) {
                long low = (k + 7 < raw.size() && raw[k + 6] == '\\' && raw[k + 7] == 'u')
                               ? ReadHex4(raw, k + 8)
                               : -1;
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<std::uint32_t>(low) - 0xDC00);
                    used = 12;
                } else {
                    // A first half without its partner becomes U+FFFD and uses its own six
                    // characters, so whatever follows is decoded separately.
                    cp = 0xFFFD;
                }
            } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                cp = 0xFFFD;
            }
            csUnicodeText::AppendUtf8(out, cp);
            // The other 2 come from the increment after the switch and the one in the loop header.
            k += used - 2;
            break;
        }
        default: // an unknown escape stays as written
            out += c;
            out += e;
            break;
        }
        ++k;
    }
    return out;
}

// A key as code stores it. Read text may spell the same name another way ("\u0041" for "A").
std::string CanonicalKey(std::string_view raw) {
    // Decoding and escaping again settles on one spelling, so comparison and hash agree for names
    // that were written differently.
    return csJsonEscape::Escape(DecodeText(raw));
}

// Whether a stored key may differ from its canonical form (a raw escape or control character).
inline bool MayNeedCanonical(std::string_view text) {
    return csJsonEscape::NeedsEscape(text);
}

// Whether a stored key is the name code gives in stored form; raw: the key may need its
// canonical form (MayNeedCanonical, as the node keeps it).
inline bool KeyMatches(std::string_view key, bool raw, std::string_view storedName) {
    // The cheap comparison goes first. The decoded one allocates and is tried just for keys
    // flagged raw; storedName has to be in canonical form already.
    if (key == storedName) return true;
    return raw && CanonicalKey(key) == storedName;
}

std::uint32_t HashOf(std::string_view storedName) {
    return static_cast<std::uint32_t>(std::hash<std::string_view>{}(storedName));
}

// Two spellings that KeyMatches calls equal must start at the same slot, so a raw key is hashed in
// its canonical form.
std::uint32_t KeyHash(std::string_view key, bool raw) {
    return raw ? HashOf(CanonicalKey(key)) : HashOf(key);
}

} // namespace

// ---- Key index
//
// Open addressing over member pointers, so members keep no position that removal would shift.
// It holds the first member of each key, which is what lookups give among duplicates.

struct JSONObject::KeyIndex {
    struct Slot {
        JSONObject* node; // none: empty
        std::uint32_t hash;
    };
    std::vector<Slot> slots; // a power of two, at most three quarters used
    std::uint32_t used = 0;
    bool duplicates = false; // some key is held by more than one member

    std::size_t Mask() const { return slots.size() - 1; }

    // Probes onward from the home slot until a match or an empty slot. Nothing else ends the loop,
    // so one slot must stay empty; Reset sizes the table for that and PushChild keeps to the
    // limit.
    JSONObject* Find(std::string_view key, std::uint32_t hash) const {
        for (std::size_t k = hash & Mask();; k = (k + 1) & Mask()) {
            const Slot& slot = slots[k];
            if (!slot.node) return nullptr;
            if (slot.hash == hash && KeyMatches(slot.node->mKey.view(), slot.node->mKeyRaw, key))
                return slot.node;
        }
    }
    // Adds the member unless its key is held already.
    void Insert(JSONObject* node) {
        const std::string_view key = node->mKey.view();
        const std::uint32_t hash = KeyHash(key, node->mKeyRaw);
        // Converted once, outside the loop, so that the probes below compare against a ready name.
        const std::string canonical = node->mKeyRaw ? CanonicalKey(key) : std::string();
        const std::string_view name = node->mKeyRaw ? std::string_view(canonical) : key;
        std::size_t k = hash & Mask();
        for (; slots[k].node; k = (k + 1) & Mask()) {
            if (slots[k].hash == hash &&
                KeyMatches(slots[k].node->mKey.view(), slots[k].node->mKeyRaw, name)) {
                // The earlier member stays in the table. The flag tells RemoveAt that another
                // member may have to take over when this one goes.
                duplicates = true;
                return;
            }
        }
        slots[k] = {node, hash};
        ++used;
    }
    // Drops the member if it is the one held for its key; true when it was.
    bool Erase(const JSONObject* node) {
        // Hashes the member's key, so it has to run while that key is still intact.
        const std::uint32_t hash = KeyHash(node->mKey.view(), node->mKeyRaw);
        std::size_t k = hash & Mask();
        for (; slots[k].node != node; k = (k + 1) & Mask())
            if (!slots[k].node) return false;
        // Shift the rest of the run back over the hole, so probes never meet a gap.
        for (std::size_t next = (k + 1) & Mask(); slots[next].node; next = (next + 1) & Mask()) {
            const std::size_t home = slots[next].hash & Mask();
            // An entry may move into the hole when its home is not past the hole. With the hole at
            // 5 and an entry at 6, home 4 gives 2 >= 1 and it moves; home 6 gives 0 >= 1 and it
            // stays, as a probe from 6 would miss it at 5. The mask makes this hold across the end
            // of the table.
            if (((next - home) & Mask()) >= ((next - k) & Mask())) {
                slots[k] = slots[next];
                k = next;
            }
        }
        slots[k] = {nullptr, 0};
        --used;
        return true;
    }
    void Reset(std::uint32_t members) {
        // Doubles from 16 until the table is at least twice the member count: 32 members give 64
        // slots, and 33 give 128. A new index is therefore at most half full.
        std::size_t size = 16;
        while (size < static_cast<std::size_t>(members) * 2)
            size *= 2;
        slots.assign(size, Slot{nullptr, 0});
        used = 0;
    }
};

// ---- Node storage

const char* JSONObject::Chars::data() const {
    // Short texts lie in buf itself. For longer ones buf holds their address, which memcpy reads
    // out because a char array need not be aligned for a pointer.
    if (len <= kInline) return buf;
    const char* heap;
    std::memcpy(&heap, buf, sizeof heap);
    return heap;
}

// Overwrites without releasing, so the target must own no text, as with the key of a fresh node or
// of an array element. The bytes are copied; the view need not outlive the call, and no
// terminating zero is stored.
void JSONObject::Chars::Assign(std::string_view s) {
    if (s.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("JSONObject: text too long");
    len = static_cast<std::uint32_t>(s.size());
    if (len == 0) return;
    if (len <= kInline) {
        std::memcpy(buf, s.data(), len);
        return;
    }
    char* heap = static_cast<char*>(PoolAllocate(len));
    std::memcpy(heap, s.data(), len);
    std::memcpy(buf, &heap, sizeof heap);
    buf[sizeof heap] = 0; // not arena memory
}

void JSONObject::Chars::AssignFromInput(std::string_view s, const char* inputEnd) {
    // A short text is copied as one fixed block when the input goes on that far: no call to memcpy.
    if (s.size() <= kInline && inputEnd - s.data() >= static_cast<std::ptrdiff_t>(kInline)) {
        std::memcpy(buf, s.data(), kInline);
        // Bytes copied from beyond the text stay in buf, but len hides them.
        len = static_cast<std::uint32_t>(s.size());
        return;
    }
    Assign(s);
}

void JSONObject::Chars::Release() {
    if (len > kInline) {
        char* heap;
        std::memcpy(&heap, buf, sizeof heap);
        // A nonzero byte behind the address marks arena memory. Handing such a block to PoolFree
        // would put it on a free list that outlives the arena.
        if (buf[sizeof heap])
            ReleaseArenaBlock(heap);
        else
            PoolFree(heap, len);
    }
    // Length 0 also makes a repeated Release harmless.
    len = 0;
}

namespace {

// Placement new on pool memory, so the node must go back through its destructor or release steps
// and PoolFree, not through delete.
JSONObject* NewNode() {
    return new (PoolAllocate(sizeof(JSONObject))) JSONObject();
}

} // namespace

// Starts as null with an empty key. The other constructors build on this one, so the key can be
// released whichever of them ran.
JSONObject::JSONObject() noexcept : mNum{0, 0.0f}, mType(Type::Null), mFlags(0), mKeyRaw(false) {
    mKey.len = 0;
}

JSONObject::JSONObject(Type type) noexcept : JSONObject() {
    mType = type;
    // A node may be destroyed right after this, and its release must then find an empty list or
    // text.
    if (IsContainer())
        mList = {nullptr, 0, 0, nullptr};
    else if (HasText())
        mStr.len = 0;
}

JSONObject::JSONObject(bool value) noexcept : JSONObject() {
    mType = Type::BOOL;
    mFlags = value ? kTrue : 0;
}

JSONObject::JSONObject(float value) noexcept : JSONObject() {
    mType = Type::NUMBER;
    mNum = {0, value};
}

// Keeps the exact integer and beside it a float made by way of double; kUseInt tells the printer
// to write the integer.
JSONObject::JSONObject(std::int64_t value, IntTag) noexcept : JSONObject() {
    mType = Type::NUMBER;
    mFlags = kUseInt;
    mNum = {value, static_cast<float>(static_cast<double>(value))};
}

JSONObject::JSONObject(const StringMap& map) : JSONObject(Type::OBJECT) {
    for (const auto& [key, value] : map)
        AddField(key, std::string_view(value));
}

// Moves the value and leaves the key behind, since the key is the name of a node within its own
// parent.
JSONObject::JSONObject(JSONObject&& other) noexcept : JSONObject() {
    TakeContent(other);
}

JSONObject& JSONObject::operator=(JSONObject&& other) noexcept {
    if (this != &other) {
        // Take the other first: it may be a child of this node.
        JSONObject taken(std::move(other));
        // What the node is about to take may be pool memory, which a teardown of the arena in one
        // go would never free, so the mark has to come before the exchange.
        Touch();
        ReleaseContent();
        TakeContent(taken);
    }
    return *this;
}

JSONObject::~JSONObject() {
    ReleaseContent();
    mKey.Release();
}

// Takes over the other's storage without copying texts or children and leaves the other a null
// value. Content this node still owns would be lost, so callers release it first or pass a fresh
// node.
void JSONObject::TakeContent(JSONObject& other) noexcept {
    mType = other.mType;
    // A root moves together with the list of its document, so the arena still holds one complete
    // tree and can stay unchanged. Taking a part out splits the blocks between owners, and from
    // then on they must be counted.
    if (!(other.mFlags & kArenaRoot)) other.Touch(); // part of a document leaves it
    // kArenaNode says where the node itself lies, so it stays on both sides and does not travel
    // with the content. kNoValue is not carried over either.
    mFlags = static_cast<std::uint8_t>((mFlags & kArenaNode) | (other.mFlags & ~(kNoValue | kArenaNode)));
    if (other.HasText())
        mStr = other.mStr;
    else if (other.IsContainer())
        mList = other.mList;
    else
        mNum = other.mNum;
    other.mType = Type::Null;
    other.mFlags &= kArenaNode;
    other.mNum = {0, 0.0f};
}

// Marks up to two arenas: the one this node lies in and the one its list or long text lies in.
// They differ once a node has taken content from another document. It is const because a lookup
// that builds an index has to mark the arena too.
void JSONObject::Touch() const noexcept {
    if (mFlags & kArenaNode) ArenaOf(this)->pristine.store(false, std::memory_order_relaxed);
    if (IsContainer() && (mFlags & kArenaList))
        ArenaOf(mList.items)->pristine.store(false, std::memory_order_relaxed);
    else if (HasText() && mStr.len > Chars::kInline && mStr.buf[sizeof(char*)])
        ArenaOf(mStr.data())->pristine.store(false, std::memory_order_relaxed);
}

void JSONObject::ReleaseContent() noexcept {
    // A whole document as read goes with its arena.
    auto releaseWhole = [](JSONObject& node) {
        // Both flags are needed: after its list has grown into pool memory a root still has
        // kArenaRoot, but the address of the list no longer leads to an arena.
        if ((node.mFlags & (kArenaRoot | kArenaList)) != (kArenaRoot | kArenaList)) return false;
        ArenaState* arena = ArenaOf(node.mList.items);
        if (!arena->pristine.load(std::memory_order_acquire)) return false;
        DestroyArena(arena);
        return true;
    };
    if (HasText()) {
        mStr.Release();
    } else if (IsContainer() && !releaseWhole(*this)) {
        // Nodes waiting to be freed are chained through their key storage (their keys are freed
        // first), so tearing down any tree needs neither recursion nor memory.
        JSONObject* pending = nullptr;
        auto takeChildren = [&pending](List& list, std::uint8_t flags) {
            for (std::uint32_t k = 0; k < list.count; ++k) {
                JSONObject* child = list.items[k];
                // The key goes first, because the link written next covers the address of a long
                // key.
                child->mKey.Release();
                std::memcpy(child->mKey.buf, &pending, sizeof pending);
                pending = child;
            }
            if (flags & kArenaList)
                ReleaseArenaBlock(list.items);
            else if (list.cap)
                PoolFree(list.items, list.cap * sizeof(JSONObject*));
            delete list.index;
        };
        takeChildren(mList, mFlags);
        while (pending) {
            JSONObject* node = pending;
            std::memcpy(&pending, node->mKey.buf, sizeof pending);
            if (node->HasText())
                node->mStr.Release();
            else if (node->IsContainer() && !releaseWhole(*node))
                takeChildren(node->mList, node->mFlags);
            if (node->mFlags & kArenaNode)
                ReleaseArenaBlock(node);
            else
                PoolFree(node, sizeof(JSONObject));
        }
    }
    // Leaves a usable null value. kArenaNode is kept, as the memory of the node itself still has
    // to go back to where it came from.
    mType = Type::Null;
    mFlags &= kArenaNode;
    mNum = {0, 0.0f};
}

// Takes ownership of the child, whose key must be set before the call when this is an object,
// because the index reads it.
void JSONObject::PushChild(JSONObject* child) {
    if (mList.count == mList.cap) {
        // Capacity starts at 4 and then doubles. A parsed list is exactly full, so the first
        // addition to one of 5 elements moves it to pool memory with room for 10.
        const std::uint32_t cap = mList.cap < 4 ? 4 : mList.cap * 2;
        auto** items = static_cast<JSONObject**>(PoolAllocate(cap * sizeof(JSONObject*)));
        if (mList.count) std::memcpy(items, mList.items, mList.count * sizeof(JSONObject*));
        if (mFlags & kArenaList)
            ReleaseArenaBlock(mList.items);
        else if (mList.cap)
            PoolFree(mList.items, mList.cap * sizeof(JSONObject*));
        mFlags &= static_cast<std::uint8_t>(~kArenaList);
        mList.items = items;
        mList.cap = cap;
    }
    mList.items[mList.count++] = child;
    if (KeyIndex* index = mList.index) {
        // Keeps the table at most three quarters full: with 64 slots and 47 used, 48 * 4 = 192 is
        // not above 192 and the child goes in; with 48 used, 196 is above it and the index is
        // dropped.
        if ((index->used + 1) * 4 > index->slots.size() * 3) {
            DropIndex(); // made again, larger, by the next lookup
        } else {
            index->Insert(child);
        }
    }
}

// Closes the gap in the list, corrects the index and then destroys the child. The index comes
// before the destructor because Erase and the search for a successor both read the child's key.
void JSONObject::RemoveAt(std::uint32_t index) {
    JSONObject* child = mList.items[index];
    std::memmove(mList.items + index, mList.items + index + 1,
                 (mList.count - index - 1) * sizeof(JSONObject*));
    --mList.count;
    if (KeyIndex* keys = mList.index) {
        if (keys->Erase(child) && keys->duplicates) {
            // A later member of the same key is now the first.
            const std::string_view key = child->mKey.view();
            const std::string name = child->mKeyRaw ? CanonicalKey(key) : std::string(key);
            // Starting at the old position is enough: the removed member was the first of its key,
            // so none of that name stands before it.
            for (std::uint32_t k = index; k < mList.count; ++k)
                if (KeyMatches(mList.items[k]->mKey.view(), mList.items[k]->mKeyRaw, name)) {
                    keys->Insert(mList.items[k]);
                    break;
                }
        }
    }
    // Read before the destructor runs, since it decides afterwards where the memory goes.
    const bool inArena = child->mFlags & kArenaNode;
    child->~JSONObject();
    if (inArena)
        ReleaseArenaBlock(child);
    else
        PoolFree(child, sizeof(JSONObject));
}

namespace {
// Below this many members a scan is as quick as hashing the key.
constexpr std::uint32_t kIndexFrom = 32;
} // namespace

// Gives the key index of an object, building it on the first lookup that needs one. Members are
// entered in list order, which is what makes the first of several equal keys the one that is
// found.
const JSONObject::KeyIndex* JSONObject::EnsureIndex() const {
    // Lookups on a shared object may race to build it: the first one in is kept.
    std::atomic_ref<KeyIndex*> slot(const_cast<List&>(mList).index);
    if (KeyIndex* index = slot.load(std::memory_order_acquire)) return index;
    Touch(); // the index is freed with the members, one by one
    auto* built = new KeyIndex;
    built->Reset(mList.count);
    for (std::uint32_t k = 0; k < mList.count; ++k)
        built->Insert(mList.items[k]);
    KeyIndex* expected = nullptr;
    // The thread that loses the race deletes its own table and uses the winner's, which the failed
    // exchange has left in expected.
    if (slot.compare_exchange_strong(expected, built, std::memory_order_acq_rel)) return built;
    delete built;
    return expected;
}

// Deleting null is allowed, so the call also works when there is no index.
void JSONObject::DropIndex() noexcept {
    delete mList.index;
    mList.index = nullptr;
}

// Takes the name in stored form. Among equal names both paths give the first: the scan goes in
// list order, and the index holds the first. Members without a value are found as well, so callers
// check kNoValue where it matters.
JSONObject* JSONObject::FindStored(std::string_view storedName) const {
    if (!IsObject()) return nullptr;
    if (mList.count >= kIndexFrom) return EnsureIndex()->Find(storedName, HashOf(storedName));
    for (std::uint32_t k = 0; k < mList.count; ++k)
        if (KeyMatches(mList.items[k]->mKey.view(), mList.items[k]->mKeyRaw, storedName))
            return mList.items[k];
    return nullptr;
}

// There is no bound in the loop, so child must be in this list. The scan is needed because a
// lookup yields the node and not its position.
std::uint32_t JSONObject::PositionOf(const JSONObject* child) const {
    std::uint32_t k = 0;
    while (mList.items[k] != child)
        ++k;
    return k;
}

// Members of an object become elements in the same order and lose their names; a scalar or text is
// released and the array starts empty.
void JSONObject::MakeArray() {
    if (mType == Type::ARRAY) return;
    if (mType == Type::OBJECT) {
        // Must go before the keys it reads are released.
        DropIndex();
        for (std::uint32_t k = 0; k < mList.count; ++k) {
            mList.items[k]->mKey.Release();
            mList.items[k]->mKeyRaw = false;
        }
    } else {
        ReleaseContent();
        mList = {nullptr, 0, 0, nullptr};
    }
    mType = Type::ARRAY;
}

// Elements become members named by their position, so ["a","b"] turns into {"0":"a","1":"b"}.
// There is no index to correct, as objects alone build one and MakeArray drops it.
void JSONObject::MakeObject() {
    if (mType == Type::OBJECT) return;
    if (mType == Type::ARRAY) {
        char digits[16];
        for (std::uint32_t k = 0; k < mList.count; ++k) {
            auto result = std::to_chars(digits, digits + sizeof digits, k);
            mList.items[k]->mKey.Assign({digits, static_cast<std::size_t>(result.ptr - digits)});
            mList.items[k]->mKeyRaw = false;
        }
    } else {
        ReleaseContent();
        mList = {nullptr, 0, 0, nullptr};
    }
    mType = Type::OBJECT;
}

// ---- Construction from code

JSONObject JSONObject::CreateStringObject(std::string_view text) {
    JSONObject node(Type::STRING);
    node.mStr.Assign(StoredText(text).view());
    return node;
}

// The text is stored and later printed exactly as given, so it must be valid JSON already, for
// instance [1,2].
JSONObject JSONObject::CreateBakedObject(std::string_view rawText) {
    JSONObject node(Type::BAKED);
    node.mStr.Assign(rawText);
    return node;
}

// ---- Access

std::string_view JSONObject::str() const {
    // Gives the stored form with its escapes, so a line break set from code reads as a backslash
    // and an n. The view points into the node and ends with its next change.
    return HasText() ? mStr.view() : std::string_view();
}

std::string JSONObject::Text() const {
    return IsString() ? DecodeText(mStr.view()) : std::string();
}

JSONObject* JSONObject::operator[](int index) {
    // Works on objects too, by position. Null stands for a wrong type, a position out of range or
    // a member without a value.
    if (!IsContainer() || index < 0 || static_cast<std::uint32_t>(index) >= mList.count) return nullptr;
    JSONObject* child = mList.items[index];
    return (child->mFlags & kNoValue) ? nullptr : child;
}

const JSONObject* JSONObject::operator[](int index) const {
    return const_cast<JSONObject&>(*this)[index];
}

std::string_view JSONObject::KeyAt(int index) const {
    if (!IsObject() || index < 0 || static_cast<std::uint32_t>(index) >= mList.count) return {};
    return mList.items[index]->mKey.view();
}

std::string JSONObject::KeyText(int index) const {
    return DecodeText(KeyAt(index));
}

JSONObject* JSONObject::GetField(std::string_view name) {
    // A member emptied by SetItem with nullptr is still there but has no value: it gives null
    // here, while HasField answers true.
    JSONObject* child = FindStored(StoredText(name).view());
    return child && !(child->mFlags & kNoValue) ? child : nullptr;
}

const JSONObject* JSONObject::GetField(std::string_view name) const {
    return const_cast<JSONObject*>(this)->GetField(name);
}

bool JSONObject::HasField(std::string_view name) const {
    return FindStored(StoredText(name).view()) != nullptr;
}

// ---- Changes

void JSONObject::AddStoredField(std::string_view storedName, JSONObject& value) {
    Touch();
    MakeObject();
    JSONObject* child = NewNode();
    child->mKey.Assign(storedName);
    // Remembered with the node, so lookups decode a key just when it holds something that may be
    // spelled another way.
    child->mKeyRaw = MayNeedCanonical(storedName);
    child->TakeContent(value);
    PushChild(child);
}

// Does not look for an existing member, so a repeated name is held twice and lookups give the
// first.
void JSONObject::AddField(std::string_view name, JSONObject value) {
    const StoredText key(name);
    AddStoredField(key.view(), value);
}

void JSONObject::SetField(std::string_view name, JSONObject value) {
    Touch();
    // A copy of the name: it may be the key of the member that is about to go.
    const std::string key(StoredText(name).view());
    // The old member is removed and the new one appended, so a replaced field moves to the end of
    // the printed order.
    if (const JSONObject* old = FindStored(key)) RemoveAt(PositionOf(old));
    AddStoredField(key, value);
}

void JSONObject::RemoveField(std::string_view name) {
    Touch();
    if (const JSONObject* old = FindStored(StoredText(name).view())) RemoveAt(PositionOf(old));
}

// An object turns into an array of its values first, and a scalar gives way to an array with this
// one element.
void JSONObject::Add(JSONObject value) {
    Touch();
    MakeArray();
    JSONObject* child = NewNode();
    child->TakeContent(value);
    PushChild(child);
}

// Replaces the content of an existing member and leaves its key and position alone. It never
// extends the list: an index equal to the count does nothing.
void JSONObject::SetItem(int index, JSONObject value) {
    if (!IsContainer() || index < 0 || static_cast<std::uint32_t>(index) >= mList.count) return;
    JSONObject* child = mList.items[index];
    JSONObject taken(std::move(value));
    Touch();
    child->Touch();
    child->ReleaseContent();
    child->TakeContent(taken);
}

void JSONObject::SetItem(int index, std::nullptr_t) {
    if (!IsContainer() || index < 0 || static_cast<std::uint32_t>(index) >= mList.count) return;
    JSONObject* child = mList.items[index];
    Touch();
    child->Touch();
    child->ReleaseContent();
    // Set after the release, which clears the flags. The member still counts in the list, while
    // indexing gives null for it and printing leaves it out.
    child->mFlags |= kNoValue;
}

void JSONObject::Clear() {
    // The node becomes a null value and keeps its key, so a member cleared this way still has its
    // name.
    Touch();
    ReleaseContent();
}

// ---- Numbers

std::string JSONObject::FloatToString(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0.0f) return "0"; // also for -0, as the game's runtime prints it
    char buf[32];
    // Seven significant digits: 1234567 prints in full, while 16777216 becomes 1.677722E+07 after
    // the exponent letter is raised below.
    const auto result =
        std::to_chars(buf, buf + sizeof buf, static_cast<double>(value), std::chars_format::general, 7);
    for (char* p = buf; p < result.ptr; ++p)
        if (*p == 'e') *p = 'E';
    return std::string(buf, result.ptr);
}

namespace {

enum class NumberRead { Float, Integer, Unreadable };

// Reads a number token the way the game's runtime converts text: a 32-bit float through a
// double, and a 64-bit integer when the text has no ".". Exponent form without "." has no integer
// reading and so is unreadable, as is any number beyond either range.
NumberRead ReadNumber(std::string_view token, float& n, std::int64_t& i) {
    const char* p = token.data();
    const char* const end = p + token.size();
    const char* numberStart = p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
        // std::from_chars takes a minus but no plus, so a plus is left out of the range it is
        // given.
        if (!negative) numberStart = p;
    }
    const char* intStart = p;
    while (p < end && IsDigit(*p))
        ++p;
    const char* intEnd = p;
    bool dot = false;
    const char* fracStart = p;
    if (p < end && *p == '.') {
        dot = true;
        fracStart = ++p;
        while (p < end && IsDigit(*p))
            ++p;
    }
    const char* fracEnd = p;
    // One side of the point needs a digit, so "5." and ".5" go on while "." does not.
    if (intEnd == intStart && fracEnd == fracStart) return NumberRead::Unreadable;
    bool exponent = false;
    bool exponentNegative = false;
    std::int64_t exponentValue = 0;
    if (p < end && (*p == 'e' || *p == 'E')) {
        exponent = true;
        ++p;
        if (p < end && (*p == '+' || *p == '-')) exponentNegative = *p++ == '-';
        const char* expStart = p;
        while (p < end && IsDigit(*p)) {
            // Further digits are read but no longer counted, so a long exponent cannot overflow;
            // the value reached by then is already far beyond what a double can hold.
            if (exponentValue < 1000000000) exponentValue = exponentValue * 10 + (*p - '0');
            ++p;
        }
        if (p == expStart) return NumberRead::Unreadable;
    }
    if (p != end) return NumberRead::Unreadable;

    if (!dot) {
        if (exponent) return NumberRead::Unreadable;
        std::uint64_t magnitude = 0;
        for (const char* d = intStart; d < intEnd; ++d) {
            if (__builtin_mul_overflow(magnitude, 10u, &magnitude) ||
                __builtin_add_overflow(magnitude, static_cast<unsigned>(*d - '0'), &magnitude))
                return NumberRead::Unreadable;
        }
        // The negative side reaches one further. For -9223372036854775808 the magnitude is 2^63,
        // and 0 - magnitude in unsigned arithmetic gives the bits of the smallest 64-bit integer
        // without a signed overflow.
        const std::uint64_t limit =
            negative ? std::uint64_t{1} << 63
                     : static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
        if (magnitude > limit) return NumberRead::Unreadable;
        i = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
        n = static_cast<float>(static_cast<double>(i));
        return NumberRead::Integer;
    }

    double value = 0.0;
    const auto result = std::from_chars(numberStart, end, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: which one follows from the decimal magnitude.
        const char* firstDigit = intStart;
        while (firstDigit < intEnd && *firstDigit == '0')
            ++firstDigit;
        // The position of the first nonzero digit, plus the exponent. "1.0e400" gives 1 + 400 =
        // 401, too large and so unreadable; "0.001e-400" gives -2 - 400 = -402, too small and so
        // 0.
        std::int64_t magnitude;
        if (firstDigit < intEnd) {
            magnitude = intEnd - firstDigit;
        } else {
            const char* f = fracStart;
            while (f < fracEnd && *f == '0')
                ++f;
            if (f == fracEnd)
                magnitude = std::numeric_limits<std::int64_t>::min() / 2; // all zeros
            else
                magnitude = -(f - fracStart);
        }
        magnitude += exponentNegative ? -exponentValue : exponentValue;
        if (magnitude > 0) return NumberRead::Unreadable;
        value = negative ? -0.0 : 0.0;
    } else if (result.ec != std::errc() || result.ptr != end) {
        return NumberRead::Unreadable;
    }
    const float single = static_cast<float>(value);
    // A value such as 1.0e39 fits a double but not a float, and counts as unreadable rather than
    // as infinity.
    if (std::isinf(single)) return NumberRead::Unreadable;
    n = single;
    i = 0;
    return NumberRead::Float;
}

} // namespace

// ---- Reading

class Parser {
public:
    static JSONObject Read(std::string_view text);

private:
    // An open container: firstChild is where its children begin in mChildren, and expectSeparator
    // is true after a member, until a comma comes.
    struct Frame {
        JSONObject* node;
        std::uint32_t firstChild;
        bool expectSeparator;
    };

    Parser(const char* p, const char* end) : mP(p), mEnd(end) {}
    bool ReadInto(JSONObject& root);
    // Reads the scalar or string at mP into node; false on a syntax error.
    bool ReadScalar(JSONObject& node);
    bool ScanString(std::string_view& raw);
    void Attach(Frame& frame);
    void Abandon(JSONObject& root);
    void AssignText(JSONObject::Chars& chars, std::string_view raw);

    const char* mP;
    const char* const mEnd;
    ScratchStack<Frame, 64> mFrames;
    ScratchStack<JSONObject*, 256> mChildren;
    bool mTooDeep = false;
    ArenaState* mArena = nullptr; // for the nodes below a container at the top
};

// Trims the text, reads it and settles who owns the arena. Blank text and text with a syntax error
// both give a null value, and just the depth limit leaves a warning. The root node is the caller's
// own and never lies in the arena.
JSONObject Parser::Read(std::string_view text) {
    const std::string_view trimmed = Trim(text);
    JSONObject root;
    if (trimmed.empty()) return root;
    Parser parser(trimmed.data(), trimmed.data() + trimmed.size());
    if (!parser.ReadInto(root)) {
        parser.Abandon(root);
        if (parser.mArena) DestroyArena(parser.mArena);
        if (parser.mTooDeep)
            Debug::LogWarning("JSONObject: text nested deeper than " +
                              std::to_string(JSONObject::kMaxReadDepth) + " levels was not read");
    } else if (ArenaState* arena = parser.mArena) {
        if (arena->made == 0) {
            DestroyArena(arena); // an empty container
        } else {
            // From here on the blocks are owned by the tree and releases count down. Before this
            // point a failed read gives the arena back as a whole.
            arena->live.store(arena->made, std::memory_order_release);
            root.mFlags |= JSONObject::kArenaRoot;
        }
    }
    return root;
}

// Gives the text between the quotes as a view into the input, with escapes left as they are. On
// success mP stands behind the closing quote; a string without one is an error.
bool Parser::ScanString(std::string_view& raw) {
    const char* start = ++mP; // past the opening quote
    for (;;) {
        const char* p = FindQuoteOrBackslash(mP, mEnd);
        if (p >= mEnd) return false;
        if (*p == '"') {
            raw = {start, static_cast<std::size_t>(p - start)};
            mP = p + 1;
            return true;
        }
        if (mEnd - p < 2) return false; // a backslash takes the next character with it
        mP = p + 2;
    }
}

// mP must stand on a character that is not blank. Words are taken in any case, and a word or
// number that cannot be read becomes null rather than an error.
bool Parser::ReadScalar(JSONObject& node) {
    if (*mP == '"') {
        std::string_view raw;
        if (!ScanString(raw)) return false;
        node.mType = JSONObject::Type::STRING;
        AssignText(node.mStr, raw);
        return true;
    }
    const char* start = mP;
    if (IsDigit(*mP)) {
        // The common number, a short run of digits, read in one pass.
        std::uint64_t value = 0;
        const char* p = mP;
        // Eighteen digits stay below 10^18 and cannot overflow 64 bits. A longer run does not end
        // at a delimiter here and falls through to ReadNumber, which checks the range.
        while (p < mEnd && p - start < 18 && IsDigit(*p))
            value = value * 10 + static_cast<unsigned>(*p++ - '0');
        if (p == mEnd || (ClassOf(*p) & kDelimiter)) {
            mP = p;
            node.mType = JSONObject::Type::NUMBER;
            node.mFlags |= JSONObject::kUseInt;
            const auto i = static_cast<std::int64_t>(value);
            node.mNum = {i, static_cast<float>(static_cast<double>(i))};
            return true;
        }
    }
    while (mP < mEnd) {
        const std::uint8_t cls = ClassOf(*mP);
        if ((cls & kDelimiter) || ((cls & kMaybeBom) && IsBomAt(mP, mEnd))) break;
        ++mP;
    }
    const std::string_view token(start, static_cast<std::size_t>(mP - start));
    // A delimiter stood where a value was due, as the colon in [:].
    if (token.empty()) return false;
    if (EqualsIgnoreCase(token, "true")) {
        node.mType = JSONObject::Type::BOOL;
        node.mFlags |= JSONObject::kTrue;
    } else if (EqualsIgnoreCase(token, "false")) {
        node.mType = JSONObject::Type::BOOL;
    } else if (EqualsIgnoreCase(token, "null")) {
        node.mType = JSONObject::Type::Null;
    } else {
        float n = 0.0f;
        std::int64_t i = 0;
        switch (ReadNumber(token, n, i)) {
        case NumberRead::Integer:
            node.mType = JSONObject::Type::NUMBER;
            node.mFlags |= JSONObject::kUseInt;
            node.mNum = {i, n};
            break;
        case NumberRead::Float:
            node.mType = JSONObject::Type::NUMBER;
            node.mNum = {0, n};
            break;
        case NumberRead::Unreadable:
            node.mType = JSONObject::Type::Null;
            break;
        }
    }
    return true;
}

// Ends a container: its children are the top part of mChildren and move to an arena list of
// exactly that size. For [1,[2,3]] the inner array starts at 2 and ends with 4 on the stack, so it
// takes 2 and leaves 2 for the outer one.
void Parser::Attach(Frame& frame) {
    const std::uint32_t count = static_cast<std::uint32_t>(mChildren.size()) - frame.firstChild;
    JSONObject::List& list = frame.node->mList;
    if (count) {
        list.items = static_cast<JSONObject**>(ArenaAllocate(*mArena, count * sizeof(JSONObject*)));
        frame.node->mFlags |= JSONObject::kArenaList;
        std::memcpy(list.items, mChildren.data() + frame.firstChild, count * sizeof(JSONObject*));
    }
    list.count = list.cap = count;
    mChildren.resize_down(frame.firstChild);
}

// Brings root back to a null value after a failed read. The arena itself is still there
// afterwards, and Read destroys it.
void Parser::Abandon(JSONObject& root) {
    if (mArena) {
        // Every node made so far is arena memory, none attached to the top yet.
        mChildren.resize_down(0);
        // Reset by hand, because ReleaseContent would count blocks off an arena whose live count
        // has not been set.
        root.mType = JSONObject::Type::Null;
        root.mFlags = 0;
        root.mNum = {0, 0.0f};
        return;
    }
    root.ReleaseContent();
}

void Parser::AssignText(JSONObject::Chars& chars, std::string_view raw) {
    if (!mArena || raw.size() <= JSONObject::Chars::kInline) {
        chars.AssignFromInput(raw, mEnd);
        return;
    }
    if (raw.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("JSONObject: text too long");
    // Long texts go into the arena with the document. The tag byte set below must match, as
    // Release chooses by it how to free them.
    char* block = static_cast<char*>(ArenaAllocate(*mArena, raw.size()));
    std::memcpy(block, raw.data(), raw.size());
    std::memcpy(chars.buf, &block, sizeof block);
    chars.buf[sizeof block] = 1; // arena memory
    chars.len = static_cast<std::uint32_t>(raw.size());
}

// Each turn of the loop handles one closer, comma or member of the innermost open container, so
// nesting costs no C++ recursion. It returns true when the outermost container closes and nothing
// but blanks follows; a scalar at the top needs no arena.
bool Parser::ReadInto(JSONObject& root) {
    using Type = JSONObject::Type;
    if (*mP != '[' && *mP != '{') return ReadScalar(root) && SkipBlanks(mP, mEnd) == mEnd;

    root.mType = *mP == '[' ? Type::ARRAY : Type::OBJECT;
    root.mList = {nullptr, 0, 0, nullptr};
    mArena = new ArenaState;
    ++mP;
    mFrames.push({&root, 0, false});
    for (;;) {
        mP = SkipBlanks(mP, mEnd);
        if (mP == mEnd) return false;
        // A push may move the frames, so this reference is used before the push at the end of the
        // turn and fetched anew in the next one.
        Frame& frame = mFrames.back();
        const bool isObject = frame.node->mType == Type::OBJECT;
        const char c = *mP;
        // A closer of the wrong kind, as in [1}, is not accepted here and fails in one of the
        // checks further down.
        if (c == (isObject ? '}' : ']')) {
            ++mP;
            Attach(frame);
            mFrames.pop();
            if (mFrames.empty()) return SkipBlanks(mP, mEnd) == mEnd;
            continue;
        }
        if (c == ',') {
            // Empty members ("[1,,2]", a trailing comma) are skipped.
            ++mP;
            frame.expectSeparator = false;
            continue;
        }
        if (frame.expectSeparator) return false;

        std::string_view key;
        if (isObject) {
            if (c != '"' || !ScanString(key)) return false;
            mP = SkipBlanks(mP, mEnd);
            if (mP == mEnd || *mP != ':') return false;
            mP = SkipBlanks(mP + 1, mEnd);
            if (mP == mEnd) return false;
            if (*mP == ',' || *mP == '}') continue; // a member without a value is skipped
        }
        // Set before the value is read, because opening a nested container ends the use of this
        // frame. On the way back the parent then demands a comma or its closer.
        frame.expectSeparator = true;

        JSONObject* node = new (ArenaAllocate(*mArena, sizeof(JSONObject))) JSONObject();
        node->mFlags = JSONObject::kArenaNode;
        // The node goes on the stack before its own children, so a nested container finds them
        // right above itself.
        mChildren.push(node);
        if (isObject) {
            AssignText(node->mKey, key);
            node->mKeyRaw = MayNeedCanonical(key);
        }
        if (*mP == '[' || *mP == '{') {
            node->mType = *mP == '[' ? Type::ARRAY : Type::OBJECT;
            node->mList = {nullptr, 0, 0, nullptr};
            ++mP;
            // The outermost container counts as one level. Going past the limit fails the entire
            // read and not just the deep branch.
            if (mFrames.size() >= static_cast<std::size_t>(JSONObject::kMaxReadDepth)) {
                mTooDeep = true;
                return false;
            }
            mFrames.push({node, static_cast<std::uint32_t>(mChildren.size()), false});
        } else if (!ReadScalar(*node)) {
            return false;
        }
    }
}

JSONObject JSONObject::Parse(std::string_view text) {
    return Parser::Read(text);
}

// ---- Printing

class Printer {
public:
    static std::string Print(const JSONObject& root);

private:
    // The string is kept larger than the text, and characters are written through mP; Print cuts
    // it to the written length at the end.
    Printer() {
        mOut.resize(256);
        mP = mOut.data();
        mEnd = mP + mOut.size();
    }
    void Reserve(std::size_t n) {
        if (static_cast<std::size_t>(mEnd - mP) >= n) return;
        // Growing moves the buffer, so the position is kept as an offset. Doubling may not be
        // enough for a long text: with 256 bytes used and 1000 more wanted, 512 is too small and
        // 1320 is taken.
        const std::size_t used = static_cast<std::size_t>(mP - mOut.data());
        std::size_t size = mOut.size() * 2;
        if (size < used + n + 64) size = used + n + 64;
        mOut.resize(size);
        mP = mOut.data() + used;
        mEnd = mOut.data() + mOut.size();
    }
    void Put(char c) {
        Reserve(1);
        *mP++ = c;
    }
    void Put(std::string_view s) {
        Reserve(s.size());
        if (!s.empty()) std::memcpy(mP, s.data(), s.size());
        mP += s.size();
    }
    // Whether a stored text prints as it is; short texts are checked in one step inside the node.
    static bool IsValid(const JSONObject::Chars& chars) {
        if (chars.len == 0) return true;
#ifdef __SSE2__
        if (chars.len <= 16) {
            // Bytes behind the text are leftovers, so the mask keeps the lowest len bits: for
            // length 3 the bits 0 to 2. A hit may still be a valid escape, which the full check
            // below decides.
            const unsigned mask =
                StringSpecialMask(_mm_loadu_si128(reinterpret_cast<const __m128i*>(chars.buf)));
            if ((mask & ((1u << chars.len) - 1)) == 0) return true;
        }
#endif
        return IsValidStringContent(chars.view());
    }
    // For texts not checked yet; PutQuotedAsIs expects content already known to be valid and does
    // no checking.
    void PutQuoted(std::string_view s) {
        if (!IsValidStringContent(s)) {
            PutQuotedAsIs(RepairStringContent(s));
            return;
        }
        PutQuotedAsIs(s);
    }
    void PutQuotedAsIs(std::string_view s) {
        Reserve(s.size() + 3);
        *mP++ = '"';
        if (!s.empty()) std::memcpy(mP, s.data(), s.size());
        mP += s.size();
        *mP++ = '"';
    }
    void PutScalar(const JSONObject& node);

    std::string mOut;
    char* mP = nullptr;
    char* mEnd = nullptr;
};

void Printer::PutScalar(const JSONObject& node) {
    using Type = JSONObject::Type;
    switch (node.mType) {
    case Type::STRING:
        PutQuoted(node.mStr.view());
        break;
    case Type::BAKED:
        Put(node.mStr.view());
        break;
    case Type::BOOL:
        Put((node.mFlags & JSONObject::kTrue) ? std::string_view("true") : "false");
        break;
    case Type::NUMBER:
        if (node.mFlags & JSONObject::kUseInt) {
            // The longest value, -9223372036854775808, takes 20 characters, so to_chars has room
            // enough and its error code needs no test.
            Reserve(24);
            mP = std::to_chars(mP, mEnd, node.mNum.i).ptr;
        } else if (std::isnan(node.mNum.n)) {
            // JSON has no number for this, so it is written as a string and reads back as one.
            Put("\"NaN\"");
        } else if (std::isinf(node.mNum.n)) {
            Put(node.mNum.n > 0 ? std::string_view("\"INFINITY\"") : "\"NEGINFINITY\"");
        } else {
            Put(JSONObject::FloatToString(node.mNum.n));
        }
        break;
    default:
        Put("null");
        break;
    }
}

// Walks the tree with an explicit stack: a container child opens a new frame, and a finished frame
// writes its closer and returns to the parent. The two common kinds of member are written
// directly, and the rest go through the general path below them.
std::string Printer::Print(const JSONObject& root) {
    using Type = JSONObject::Type;
    Printer out;
    if (!root.IsContainer()) {
        out.PutScalar(root);
    } else {
        struct Frame {
            const JSONObject* node;
            std::uint32_t next;
            // Decides on the comma in place of the position, since members without a value are
            // left out: when the first of two has none, the second must still print without a
            // comma.
            bool first;
        };
        // Nothing deeper than the print limit is printed, so the stack has a fixed size.
        Frame stack[JSONObject::kMaxPrintDepth + 1];
        int top = 0;
        stack[0] = {&root, 0, true};
        out.Put(root.mType == Type::ARRAY ? '[' : '{');
        while (top >= 0) {
            Frame& frame = stack[top];
            const JSONObject::List& list = frame.node->mList;
            // A container at the depth limit closes right after it was opened and so prints empty;
            // this also keeps top inside the array.
            if (frame.next >= list.count || top + 1 > JSONObject::kMaxPrintDepth) {
                out.Put(frame.node->mType == Type::ARRAY ? ']' : '}');
                --top;
                continue;
            }
            const JSONObject& child = *list.items[frame.next++];
            if (child.mFlags & JSONObject::kNoValue) continue; // a member without a value
            const bool inObject = frame.node->mType == Type::OBJECT;
            const std::string_view key = inObject ? child.mKey.view() : std::string_view();
            if (child.mType == Type::STRING && (!inObject || IsValid(child.mKey)) && IsValid(child.mStr)) {
                const std::string_view text = child.mStr.view();
                // The common member, written in one go: ,"key":"text"
                out.Reserve(key.size() + text.size() + 6);
                if (!frame.first) *out.mP++ = ',';
                if (inObject) {
                    *out.mP++ = '"';
                    if (!key.empty()) std::memcpy(out.mP, key.data(), key.size());
                    out.mP += key.size();
                    *out.mP++ = '"';
                    *out.mP++ = ':';
                }
                *out.mP++ = '"';
                if (!text.empty()) std::memcpy(out.mP, text.data(), text.size());
                out.mP += text.size();
                *out.mP++ = '"';
                frame.first = false;
                continue;
            }
            if (child.mType == Type::NUMBER && (child.mFlags & JSONObject::kUseInt) && !inObject) {
                // The common element of number lists, written in one go: ,123
                out.Reserve(24);
                if (!frame.first) *out.mP++ = ',';
                out.mP = std::to_chars(out.mP, out.mEnd, child.mNum.i).ptr;
                frame.first = false;
                continue;
            }
            if (!frame.first) out.Put(',');
            frame.first = false;
            if (inObject) {
                if (IsValid(child.mKey))
                    out.PutQuotedAsIs(key);
                else
                    out.PutQuotedAsIs(RepairStringContent(key));
                out.Put(':');
            }
            if (child.IsContainer()) {
                out.Put(child.mType == Type::ARRAY ? '[' : '{');
                // The parent's next already points behind this child, so the parent continues
                // there once the child is closed.
                stack[++top] = {&child, 0, true};
            } else {
                out.PutScalar(child);
            }
        }
    }
    // Drops the unused end of the buffer; until now the string was longer than the text.
    out.mOut.resize(static_cast<std::size_t>(out.mP - out.mOut.data()));
    return std::move(out.mOut);
}

std::string JSONObject::ToString() const {
    return Printer::Print(*this);
}

// Goes through text, so the copy has an arena of its own and shares nothing with this node. It
// holds what printing writes, and members without a value are therefore missing from it.
JSONObject JSONObject::Copy() const {
    return Parse(ToString());
}

std::optional<StringMap> JSONObject::ToDictionary() const {
    // No value for anything but an object, which sets it apart from an empty object, whose map is
    // empty.
    if (!IsObject()) return std::nullopt;
    StringMap result;
    for (std::uint32_t k = 0; k < mList.count; ++k) {
        const JSONObject& child = *mList.items[k];
        if (child.mFlags & kNoValue) continue;
        const std::string_view key = child.mKey.view();
        switch (child.mType) {
        case Type::STRING:
            // Key and text stay in stored form with their escapes. Add refuses a key it has, so
            // the first of several equal names wins, as in lookups.
            result.Add(std::string(key), std::string(child.mStr.view()));
            break;
        case Type::NUMBER:
            result.Add(std::string(key), FloatToString(child.mNum.n));
            break;
        case Type::BOOL:
            result.Add(std::string(key), (child.mFlags & kTrue) ? "True" : "False");
            break;
        default:
            // Nulls and nested containers have no plain text and are left out.
            break;
        }
    }
    return result;
}

PoolCounters CurrentPoolCounters() {
    // The counts of the calling thread alone. Blocks and chunks of document arenas are not part of
    // them.
    return tPool.counters;
}

} // namespace Raradivav::JSON
