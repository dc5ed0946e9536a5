// Reading, printing and freeing of a player data object of about 200 KB and of an indented event
// catalogue of about 1.7 MB, and lookups on an object of 5,000 keys: ours beside RapidJSON's DOM in
// the same run. At the end the ratios ours/RapidJSON are printed (below 1 means ours is faster).
#include "core/json/JSONObject.h"

#include <benchmark/benchmark.h>

// RapidJSON at its best on this machine: SSE2 scanning, as our reader uses.
#define RAPIDJSON_SSE2
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <random>
#include <string>
#include <vector>

using Raradivav::JSON::JSONObject;

// ---- Heap allocation counts (both libraries reach the heap through these)

namespace {
// Running total that operator new and CountingCrtAllocator both raise and nothing resets. A
// benchmark reads it before its loop and takes the difference afterwards. Relaxed order is enough
// because no other data is published through it.
std::atomic<std::uint64_t> gHeapAllocations{0};
} // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
// Replaces the global operator new for the whole program, so strings, vectors and the benchmark
// library's own allocations are counted too. The default array form calls this one and is counted
// with it.
void* operator new(std::size_t size) {
    gHeapAllocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like running out of memory, so a request for 0
    // bytes asks for 1.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Has to release with free, because the replaced operator new takes its memory from malloc. Frees
// are not counted.
void operator delete(void* p) noexcept {
    std::free(p);
}
// The compiler may choose this sized form when it knows the object's size, so it must match the
// unsized one.
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

// RapidJSON calls malloc directly by default and would bypass the counting operator new. This
// allocator puts its requests into the same total. It serves as the base of the document's memory
// pool, as the document's stack allocator, and as the allocator of the writers and their buffers.
struct CountingCrtAllocator {
    // Read by RapidJSON's allocator concept, not by this file.
    [[maybe_unused]] static const bool kNeedFree = true;
    void* Malloc(std::size_t size) {
        if (!size) return nullptr;
        gHeapAllocations.fetch_add(1, std::memory_order_relaxed);
        return std::malloc(size);
    }
    // The old size is unused because realloc knows it. A new size of 0 is handled as a free that
    // returns null, since what realloc does with 0 varies between C libraries. Any other call
    // counts as one allocation, even when the block grows in place.
    void* Realloc(void* p, std::size_t, std::size_t newSize) {
        if (newSize == 0) {
            std::free(p);
            return nullptr;
        }
        gHeapAllocations.fetch_add(1, std::memory_order_relaxed);
        return std::realloc(p, newSize);
    }
    static void Free(void* p) { std::free(p); }
    // The allocator holds no state, so a block taken through one instance can be freed through
    // another and all instances compare equal.
    bool operator==(const CountingCrtAllocator&) const { return true; }
    bool operator!=(const CountingCrtAllocator&) const { return false; }
};
using RapidAllocator = rapidjson::MemoryPoolAllocator<CountingCrtAllocator>;
using RapidDocument = rapidjson::GenericDocument<rapidjson::UTF8<>, RapidAllocator, CountingCrtAllocator>;
using RapidValue = RapidDocument::ValueType;

// ---- The player data object

class PlayerDataWriter {
public:
    // The JSON built so far. Keys and values are appended between quotes with no escaping, so a
    // caller must pass text that is already escaped.
    std::string text;
    // The comma is settled before the bracket, then mFirst is set so the first entry inside gets
    // none. Close clears it, so whatever follows the closed container does get one. Open('{'),
    // Field("a", "1"), Field("b", "2"), Close('}') gives {"a":"1","b":"2"}.
    void Open(char c) { Separate(), text += c, mFirst = true; }
    void Close(char c) { text += c, mFirst = false; }
    void Key(const std::string& key) {
        Separate();
        text += '"' + key + "\":";
        mFirst = true; // the value follows without a comma
    }
    void Value(const std::string& value) { Separate(), text += '"' + value + '"'; }
    void Field(const std::string& key, const std::string& value) { Key(key), Value(value); }

private:
    // Writes the comma owed to the previous entry, if there is one, and marks the current level as
    // no longer empty. One flag serves all depths: a container that has just closed is itself an
    // entry of its parent, so the parent cannot be empty.
    void Separate() {
        if (!mFirst) text += ',';
        mFirst = false;
    }
    bool mFirst = true;
};

// Builds the player text from a fixed seed, so repeated runs of one build measure the same
// document. The standard fixes the mt19937 sequence but not how uniform_int_distribution maps it,
// so another standard library may give other values. Adding or moving a draw changes the values
// drawn after it.
std::string MakePlayerData() {
    std::mt19937 random(20240601);
    auto number = [&](int low, int high) {
        return std::to_string(std::uniform_int_distribution<int>(low, high)(random));
    };
    // Both ends of the distribution are inclusive, hence size() - 1. The list must hold at least
    // one word: with none, the unsigned subtraction would wrap round to a huge index.
    auto pick = [&](std::initializer_list<const char*> words) {
        return std::string(
            *(words.begin() + std::uniform_int_distribution<std::size_t>(0, words.size() - 1)(random)));
    };
    // Pads to two digits only: 7 gives Hero_07, 42 gives Hero_42 and 142 gives Hero_142.
    auto heroKey = [](int n) { return n < 10 ? "Hero_0" + std::to_string(n) : "Hero_" + std::to_string(n); };

    PlayerDataWriter w;
    w.Open('{');
    w.Field("UserId", "guest_8f3a2b71c9d04e5f");
    w.Field("NickName", "Brave Knight");
    w.Field("ServerTime", "1717243200");
    // Larger than an unsigned 64-bit integer can hold (about 1.8e19). It is written as a string,
    // like every other value here, so no number conversion takes place.
    w.Field("Gold", "98765432109876543210");
    w.Field("Gem", "12500");

    w.Key("HeroInfo");
    w.Open('[');
    for (int h = 0; h < 180; ++h) {
        w.Open('{');
        w.Field("Key", heroKey(h));
        w.Field("Level", number(1, 99));
        w.Field("State", pick({"Slot", "House", "HousePopup"}));
        w.Field("BattleState", pick({"Y", "N"}));
        w.Field("HeroLockState", pick({"Y", "N"}));
        w.Field("HeroCount", number(0, 5));
        w.Field("HeroUpGradeCount", number(0, 7));
        w.Field("DieTimeAddCount", number(0, 3));
        w.Field("Ability_Att", number(0, 20));
        w.Field("Ability_Hp", number(0, 20));
        w.Field("Ability_Speed", number(0, 20));
        w.Field("DispatchKey", h % 4 == 0 ? "Dispatch_" + number(1, 30) : "");
        w.Field("VillageJob", pick({"", "Arbeit_1", "Arbeit_2", "Arbeit_3"}));
        w.Close('}');
    }
    w.Close(']');

    w.Key("ItemInfo");
    w.Open('[');
    for (int k = 0; k < 280; ++k) {
        w.Open('{');
        w.Field("Key", "Item_" + number(1, 400));
        w.Field("UniqueId", "I" + number(100000, 999999) + number(1000, 9999));
        w.Field("Level", number(1, 30));
        w.Field("Enchant", number(0, 10));
        w.Field("Grade", pick({"C", "B", "A", "S", "SS"}));
        // Every third item names a hero. The remainder keeps the number within the 180 heroes
        // written above, so items 3 and 183 both name Hero_03.
        w.Field("EquipHero", k % 3 == 0 ? heroKey(k % 180) : "");
        w.Field("LockState", pick({"Y", "N"}));
        w.Close('}');
    }
    w.Close(']');

    w.Key("MailList");
    w.Open('[');
    for (int m = 0; m < 60; ++m) {
        w.Open('{');
        w.Field("MailId", "M" + number(10000000, 99999999));
        w.Field("Title", pick({"Daily attendance reward", "Compensation for the server maintenance",
                               "Ranking reward of the week", "Gift from a friend"}));
        // The C++ literal leaves a backslash before each inner quote in the text, which is the
        // escaping PlayerDataWriter does not do itself. These messages make the readers undo
        // escapes and the printers write them again.
        w.Field("Message", "Thank you for playing! Please accept this small gift: " + number(1, 999) +
                               " gems and a chest. \\\"Enjoy\\\" the new season.");
        w.Field("RewardType", pick({"GOLD", "GEM", "BOX", "HERO"}));
        w.Field("RewardValue", number(1, 100000));
        w.Field("Time_Expire", number(1717000000, 1719999999));
        w.Close('}');
    }
    w.Close(']');

    w.Key("QuestList");
    w.Open('[');
    for (int q = 0; q < 120; ++q) {
        w.Open('{');
        w.Field("Key", "Quest_" + std::to_string(q));
        w.Field("Count", number(0, 500));
        w.Field("Goal", number(1, 500));
        w.Field("State", pick({"Run", "Clear", "Reward"}));
        w.Field("Time_Start", number(1717000000, 1719999999));
        w.Close('}');
    }
    w.Close(']');

    // The flat player values: counters, times, slot indices, levels, waves and flags.
    static const char* kPrefixes[] = {"Count_", "Time_", "Index_", "Level_", "Wave_", "Hp_", "Flag_"};
    // The prefixes repeat every seven keys, and the number at the end keeps each key unique even
    // when prefix and word repeat. For k = 8 the prefix is kPrefixes[1], which gives a key such as
    // Time_Box_8.
    for (int k = 0; k < 3900; ++k) {
        const std::string prefix = kPrefixes[k % 7];
        std::string value;
        if (prefix == "Time_")
            value = number(1717000000, 1719999999);
        else if (prefix == "Flag_")
            value = pick({"Y", "N", ""});
        else
            value = number(0, 99999);
        w.Field(prefix + pick({"Quest", "Box", "Stage", "Boss", "Crack", "Tower", "Shop"}) + "_" +
                    std::to_string(k),
                value);
    }
    w.Close('}');
    return w.text;
}

// Built on the first call and kept until the program ends, so callers may hold the reference.
const std::string& PlayerData() {
    static const std::string text = MakePlayerData();
    return text;
}

// ---- The indented event catalogue: many objects, arrays of small integers, deep indentation

using RapidWriterBuffer = rapidjson::GenericStringBuffer<rapidjson::UTF8<>, CountingCrtAllocator>;

// Two printings of one RapidJSON document. The indented text is what the benchmarks read, and the
// compact text is what main expects our printer to make of it.
struct Catalogue {
    std::string indented;
    std::string compact; // the same document as our printer writes it
};

// Builds the document as a RapidJSON DOM and prints it twice. Each event holds 145 values: 13
// outside its steps and 22 in each of the 6 steps. With 520 events, the root and the EventList
// array, that makes 75,402 nodes.
Catalogue MakeCatalogue() {
    std::mt19937 random(20240715);
    auto number = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    RapidDocument doc;
    auto& a = doc.GetAllocator();
    // Passing the allocator copies the characters into the document. A plain reference would
    // dangle, because the callers pass temporary strings.
    auto text = [&](const std::string& s) {
        return RapidValue(s.c_str(), static_cast<rapidjson::SizeType>(s.size()), a);
    };
    auto integers = [&](int count, int high) {
        RapidValue list(rapidjson::kArrayType);
        for (int k = 0; k < count; ++k)
            list.PushBack(number(0, high), a);
        return list;
    };
    doc.SetObject();
    RapidValue events(rapidjson::kArrayType);
    for (int e = 0; e < 520; ++e) {
        RapidValue event(rapidjson::kObjectType);
        event.AddMember("Key", text("Event_" + std::to_string(e)), a);
        event.AddMember("Type", text(e % 3 ? "Attendance" : "Mission"), a);
        event.AddMember("Time_Start", number(1717000000, 1719999999), a);
        event.AddMember("Days", integers(7, 7), a);
        RapidValue steps(rapidjson::kArrayType);
        for (int s = 0; s < 6; ++s) {
            RapidValue step(rapidjson::kObjectType);
            step.AddMember("Index", s, a);
            step.AddMember("Goal", number(1, 500), a);
            RapidValue reward(rapidjson::kObjectType);
            reward.AddMember("RewardType", text(s % 2 ? "GEM" : "BOX"), a);
            reward.AddMember("Values", integers(8, 99), a);
            RapidValue chance(rapidjson::kObjectType);
            chance.AddMember("Weights", integers(6, 9), a);
            // AddMember moves the value in and leaves its argument null, so the inner value must
            // be complete before it is added: Chance goes into Reward, Reward into the step, and
            // the step into the list.
            reward.AddMember("Chance", chance, a);
            step.AddMember("Reward", reward, a);
            steps.PushBack(step, a);
        }
        event.AddMember("Steps", steps, a);
        events.PushBack(event, a);
    }
    doc.AddMember("EventList", events, a);

    Catalogue catalogue;
    RapidWriterBuffer pretty;
    rapidjson::PrettyWriter<RapidWriterBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>, CountingCrtAllocator>
        prettyWriter(pretty);
    // A weight sits inside eight nested containers, so its line starts with 16 spaces before a
    // single digit. This is where the high share of blanks comes from.
    prettyWriter.SetIndent(' ', 2);
    doc.Accept(prettyWriter);
    catalogue.indented = pretty.GetString();
    RapidWriterBuffer compact;
    rapidjson::Writer<RapidWriterBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>, CountingCrtAllocator>
        compactWriter(compact);
    doc.Accept(compactWriter);
    catalogue.compact = compact.GetString();
    return catalogue;
}

const Catalogue& EventCatalogue() {
    static const Catalogue catalogue = MakeCatalogue();
    return catalogue;
}

// Counts the four characters JSON treats as whitespace, wherever they stand. No key or string in
// the catalogue contains one, so the result is the share of pure indentation and layout.
double BlankShare() {
    const std::string& text = EventCatalogue().indented;
    std::size_t blanks = 0;
    for (char c : text)
        blanks += c == ' ' || c == '\n' || c == '\t' || c == '\r';
    return static_cast<double>(blanks) / static_cast<double>(text.size());
}

// ---- An object of 5,000 keys

constexpr int kWideKeys = 5000;

// Shared by the text of the wide object, the registered lookup and the check in main, so the three
// cannot drift apart.
std::string WideKey(int k) {
    return "Count_Stage_" + std::to_string(k);
}

// The values are bare numbers equal to the key's index: {"Count_Stage_0":0,"Count_Stage_1":1, and
// so on. Only key 0 goes without a leading comma.
const std::string& WideObject() {
    static const std::string text = [] {
        std::string s = "{";
        for (int k = 0; k < kWideKeys; ++k)
            s += (k ? ",\"" : "\"") + WideKey(k) + "\":" + std::to_string(k);
        return s + "}";
    }();
    return text;
}

// Walks the tree with its own stack instead of recursion, so nesting depth does not use up the
// call stack. The root, containers and leaves each count as one, so [1,2] gives 3. Children that
// come back null are skipped.
std::size_t CountNodes(const JSONObject& root) {
    std::size_t count = 0;
    std::vector<const JSONObject*> pending{&root};
    while (!pending.empty()) {
        const JSONObject* node = pending.back();
        pending.pop_back();
        ++count;
        for (int k = 0; k < node->Count(); ++k)
            if (const JSONObject* child = (*node)[k]) pending.push_back(child);
    }
    return count;
}

// Has to count by the same rule as the version for JSONObject, or the per-node figures of the two
// libraries could not be compared. Member names are not counted, only their values.
std::size_t CountNodes(const RapidValue& root) {
    std::size_t count = 0;
    std::vector<const RapidValue*> pending{&root};
    while (!pending.empty()) {
        const RapidValue* value = pending.back();
        pending.pop_back();
        ++count;
        if (value->IsArray())
            for (const RapidValue& child : value->GetArray())
                pending.push_back(&child);
        else if (value->IsObject())
            for (const auto& member : value->GetObject())
                pending.push_back(&member.value);
    }
    return count;
}

// Call it after the timing loop, when state.iterations() is final. Allocations since heapBefore
// are divided by iterations times nodes: 50,000 allocations over 100 rounds of 2,000 nodes give
// 0.25 per node.
void ReportPerNode(benchmark::State& state, const std::string& text, std::size_t nodes,
                   std::uint64_t heapBefore, const Raradivav::JSON::PoolCounters* poolBefore) {
    const double perIteration = static_cast<double>(state.iterations()) * static_cast<double>(nodes);
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["heap_allocs/node"] =
        static_cast<double>(gHeapAllocations.load() - heapBefore) / perIteration;
    // The RapidJSON runs pass null, so their rows show no pool counter.
    if (poolBefore) {
        const auto pool = Raradivav::JSON::CurrentPoolCounters();
        state.counters["pool_blocks/node"] =
            static_cast<double>(pool.blocks - poolBefore->blocks) / perIteration;
    }
    // The rate is based on the input text, also for printing. On the indented catalogue the
    // printers write the shorter compact form but are credited with the indented size, equally for
    // both libraries.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// Parsing includes freeing the document, as a caller pays both.
void ParseOurs(benchmark::State& state, const std::string& text) {
    // Counting parses the text and grows a vector, both of which may allocate, so it must come
    // before the baselines are read.
    const std::size_t nodes = CountNodes(JSONObject::Parse(text));
    const std::uint64_t heapBefore = gHeapAllocations.load();
    const auto poolBefore = Raradivav::JSON::CurrentPoolCounters();
    for (auto _ : state) {
        JSONObject root = JSONObject::Parse(text);
        benchmark::DoNotOptimize(root);
    }
    ReportPerNode(state, text, nodes, heapBefore, &poolBefore);
}

void ParseRapid(benchmark::State& state, const std::string& text) {
    std::size_t nodes;
    {
        // The block ends the counting document's life before the baseline is read and the timed
        // loop starts.
        RapidDocument doc;
        doc.Parse(text.data(), text.size());
        nodes = CountNodes(doc);
    }
    const std::uint64_t heapBefore = gHeapAllocations.load();
    for (auto _ : state) {
        // A new document each round makes RapidJSON pay for its memory pool again. Reusing one
        // would leave the freeing out of the measurement.
        RapidDocument doc;
        doc.Parse(text.data(), text.size());
        benchmark::DoNotOptimize(doc);
    }
    ReportPerNode(state, text, nodes, heapBefore, nullptr);
}

// The document is read once outside the loop, so a round covers making the printed string and
// freeing it.
void PrintOurs(benchmark::State& state, const std::string& text) {
    const JSONObject root = JSONObject::Parse(text);
    const std::size_t nodes = CountNodes(root);
    const std::uint64_t heapBefore = gHeapAllocations.load();
    const auto poolBefore = Raradivav::JSON::CurrentPoolCounters();
    for (auto _ : state) {
        std::string printed = root.ToString();
        benchmark::DoNotOptimize(printed);
    }
    ReportPerNode(state, text, nodes, heapBefore, &poolBefore);
}

void PrintRapid(benchmark::State& state, const std::string& text) {
    RapidDocument doc;
    doc.Parse(text.data(), text.size());
    const std::size_t nodes = CountNodes(doc);
    const std::uint64_t heapBefore = gHeapAllocations.load();
    for (auto _ : state) {
        // A fresh buffer each round pays for its growth every time, as the new string does in
        // PrintOurs.
        RapidWriterBuffer buffer;
        rapidjson::Writer<RapidWriterBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>, CountingCrtAllocator>
            writer(buffer);
        doc.Accept(writer);
        benchmark::DoNotOptimize(buffer.GetString());
    }
    ReportPerNode(state, text, nodes, heapBefore, nullptr);
}

// Only the freeing is timed; the document is read again before each round.
void FreeOurs(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        // Kept on the heap so the delete falls exactly between the two clock readings. The time
        // reaches the result through SetIterationTime, which needs UseManualTime at registration.
        auto* root = new JSONObject(JSONObject::Parse(text));
        const auto start = std::chrono::steady_clock::now();
        delete root;
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

void FreeRapid(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        auto* doc = new RapidDocument;
        doc->Parse(text.data(), text.size());
        const auto start = std::chrono::steady_clock::now();
        // The values live in the document's memory pool, so this gives back whole chunks instead
        // of freeing value by value.
        delete doc;
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

void LookupOurs(benchmark::State& state, const std::string& key) {
    const JSONObject root = JSONObject::Parse(WideObject());
    for (auto _ : state)
        benchmark::DoNotOptimize(root.GetField(key));
}

void LookupRapid(benchmark::State& state, const std::string& key) {
    RapidDocument doc;
    doc.Parse(WideObject().data(), WideObject().size());
    // Refers to the key's characters without copying them, so key must outlive name. Building it
    // outside the loop leaves only the search in the timing.
    const RapidValue name(rapidjson::StringRef(key.data(), static_cast<rapidjson::SizeType>(key.size())));
    // By default RapidJSON compares members one after another from the first, so the key near the
    // end passes 4,990 others before it matches.
    for (auto _ : state)
        benchmark::DoNotOptimize(doc.FindMember(name));
}

// The names matter beyond display: PrintRatios pairs a name ending in /Ours with the one ending in
// /RapidJSON that has the same beginning. A benchmark named otherwise runs but gets no ratio.
void RegisterAll() {
    using Text = const std::string& (*)();
    struct Document {
        const char* name;
        Text text;
    };
    static const Document documents[] = {
        {"player", []() -> const std::string& { return PlayerData(); }},
        {"indented", []() -> const std::string& { return EventCatalogue().indented; }},
    };
    for (const Document& d : documents) {
        const std::string& text = d.text();
        const std::string name = d.name;
        benchmark::RegisterBenchmark(("Parse/" + name + "/Ours").c_str(), ParseOurs, text);
        benchmark::RegisterBenchmark(("Parse/" + name + "/RapidJSON").c_str(), ParseRapid, text);
        benchmark::RegisterBenchmark(("Print/" + name + "/Ours").c_str(), PrintOurs, text);
        benchmark::RegisterBenchmark(("Print/" + name + "/RapidJSON").c_str(), PrintRapid, text);
        // The round count is fixed because the library would otherwise choose it from the short
        // measured time, and each round also pays for an untimed parse.
        benchmark::RegisterBenchmark(("Free/" + name + "/Ours").c_str(), FreeOurs, text)
            ->UseManualTime()
            ->Iterations(200);
        benchmark::RegisterBenchmark(("Free/" + name + "/RapidJSON").c_str(), FreeRapid, text)
            ->UseManualTime()
            ->Iterations(200);
    }
    // The key at index 4,990 of 5,000. A search from the front has to pass nearly the whole object
    // to reach it.
    static const std::string nearEnd = WideKey(kWideKeys - 10);
    static const std::string missing = "Count_Stage_Missing";
    benchmark::RegisterBenchmark("Lookup/near_end/Ours", LookupOurs, nearEnd);
    benchmark::RegisterBenchmark("Lookup/near_end/RapidJSON", LookupRapid, nearEnd);
    benchmark::RegisterBenchmark("Lookup/missing/Ours", LookupOurs, missing);
    benchmark::RegisterBenchmark("Lookup/missing/RapidJSON", LookupRapid, missing);
}

// Keeps the time of every run so the ratios can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    // Keeps one time per benchmark, then passes the runs on so the usual table still appears.
    // Single runs overwrite each other until a median arrives, and after that only a median may
    // replace it. Runs of 5, 7 and 6 followed by their median leave 6. Other aggregates, such as
    // the mean, are ignored.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Iteration || median) {
                // The function name alone leaves out the suffixes for fixed iterations and manual
                // time that the Free runs carry. With them the name would no longer end in /Ours.
                const std::string name = run.run_name.function_name;
                if (!mHasMedian[name] || median) mTimes[name] = run.GetAdjustedRealTime();
                mHasMedian[name] = mHasMedian[name] || median;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // Call it after the benchmarks have run, since ReportRuns fills the times. Dividing them
    // directly works because both sides of a pair are registered with the same time unit.
    void PrintRatios() const {
        std::printf("\nplayer data: %zu bytes; indented catalogue: %zu bytes, %.0f %% blanks\n",
                    PlayerData().size(), EventCatalogue().indented.size(), 100.0 * BlankShare());
        for (const auto& [name, time] : mTimes) {
            const std::size_t cut = name.rfind("/Ours");
            // Accepts /Ours only at the very end, where 5 is its length. Parse/player/Ours has 17
            // characters and the cut at 12, so it passes and leaves Parse/player.
            if (cut == std::string::npos || cut + 5 != name.size()) continue;
            const std::string op = name.substr(0, cut);
            auto rapid = mTimes.find(op + "/RapidJSON");
            // The partner is absent when a filter on the command line left it out, and a time of 0
            // cannot be divided by.
            if (rapid == mTimes.end() || rapid->second <= 0) continue;
            std::printf("ratio %-20s ours/RapidJSON: %.3f\n", op.c_str(), time / rapid->second);
        }
    }

private:
    std::map<std::string, double> mTimes;
    std::map<std::string, bool> mHasMedian;
};

} // namespace

// Checks the three documents first and returns 1 on a mismatch, before anything is timed.
// Registration has to come before the run, and the ratios after it.
int main(int argc, char** argv) {
    // The object must read and print back exactly as generated, or the timings mean nothing.
    const std::string& text = PlayerData();
    if (JSONObject::Parse(text).ToString() != text) {
        std::fprintf(stderr, "player data does not print back unchanged\n");
        return 1;
    }
    RapidDocument check;
    if (check.Parse(text.data(), text.size()).HasParseError()) {
        std::fprintf(stderr, "RapidJSON cannot read the player data\n");
        return 1;
    }
    // Our reader takes the indented text, and our printer must then match RapidJSON's compact
    // output byte for byte. This covers skipping blanks, member order and the form of numbers.
    if (JSONObject::Parse(EventCatalogue().indented).ToString() != EventCatalogue().compact) {
        std::fprintf(stderr, "the indented catalogue does not read as its compact form\n");
        return 1;
    }
    const JSONObject wide = JSONObject::Parse(WideObject());
    // Checks the number of keys, one key that must be found and one that must not, the same two
    // the lookup benchmarks use.
    if (wide.Count() != kWideKeys || !wide.GetField(WideKey(kWideKeys - 10)) ||
        wide.GetField("Count_Stage_Missing")) {
        std::fprintf(stderr, "the wide object does not answer its lookups\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    // Initialize has already removed the flags it knows from argv, so anything left beyond the
    // program name is a mistyped or unsupported option.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RegisterAll();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
