#include "engine/Physics2D.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>

#include "engine/Collider2D.h"
#include "engine/Engine.h"

namespace eng {

// The broad phase's inner loop reads only the first cache line: the fields up to `trigger`.
struct alignas(64) Physics2D::Proxy {
    WorldShape shape;
    SceneObject* object;
    std::int32_t cx0, cy0; // the lower corner of its cells
    std::uint32_t layerBit, meets;
    bool trigger;
    bool big;
    // The shape's reach along x with a margin wider than the exact test's rounding: a small
    // field turns away a pair apart by it before the exact test.
    float loX, hiX;
    int rawLayer; // the object's layer as it reads, before out-of-range layers are taken as 0
    Collider2D* collider;
    std::uint64_t version; // the collider's shape version the shape was taken at
    std::uint64_t serial;
    unsigned offs;
    std::uint32_t firstCover, covers;
    std::int32_t cx1, cy1;
    std::int32_t qx0, qy0; // the lowest cells where the lower corner of one that touches it can lie
};

namespace {
// A millionth of the bounds' size in x (2^-20: the exact test rounds at 2^-24 a step). Bounds
// that are not finite get reaches that turn nothing away.
void takeReach(const Bounds2D& b, float& lo, float& hi) {
    const float margin = (std::abs(b.min.x) + std::abs(b.max.x)) * 0x1p-20f + 0x1p-100f;
    lo = b.min.x - margin;
    hi = b.max.x + margin;
}

int layerOf(const SceneObject* o) {
    return unsigned(o->layer) < unsigned(Physics2D::kLayers) ? o->layer : 0;
}

bool finite(const Bounds2D& b) {
    return std::isfinite(b.min.x) && std::isfinite(b.min.y) && std::isfinite(b.max.x) &&
           std::isfinite(b.max.y);
}

std::int32_t cellIndex(double v) {
    constexpr double kLimit = 1 << 30; // far-off colliders share the edge cells; the exact test still decides
    // The floor by hand, which is exact in this range and needs no call.
    const double c = v > kLimit ? kLimit : v < -kLimit ? -kLimit : v;
    const auto t = std::int32_t(c);
    return double(t) > c ? t - 1 : t;
}

std::uint64_t cellHash(std::int32_t x, std::int32_t y, std::uint32_t layer) {
    const std::uint64_t key = (std::uint64_t(std::uint32_t(x)) << 32) | std::uint32_t(y);
    return (key ^ (std::uint64_t(layer) * 0xD6E8FEB86659FD93ull)) * 0x9E3779B97F4A7C15ull;
}

// The cell before `at`, the cell of `v`, unless `v` lies further into its cell than `reach`.
std::int32_t lowerReach(double v, std::int32_t at, double reach) {
    constexpr double kLimit = 1 << 30; // an edge cell shared by the far-off: always the cell before
    return v < kLimit && v > -kLimit && v - at > reach ? at : at - 1;
}

constexpr std::uint32_t kNoContact = 0xffffffffu;
// A collider covering more cells than this is tested against all others instead.
constexpr std::int64_t kMaxCovers = 16;
// Up to this many colliders every pair is tested: below it the grid's set-up costs more.
constexpr std::uint32_t kAllPairsUpTo = 48;
// Up to this many colliders wider than two cells a field's cells can be one a collider.
constexpr std::uint32_t kMaxWide = 8;
// Up to this many colliders of a crowd that moved (or came, or changed) are tested each against all
// the others, and the rest keep their pairs; more, and the grid finds every pair again.
constexpr std::size_t kMaxMoved = 64;
} // namespace

// A gone contact's colliders may be freed; the others' can be read. Most objects never had a stay
// listener: a contact between two of those is passed over without a call.
inline bool Physics2D::mayHearStay(const Contact& c) {
    return !c.gone && (c.a->gameObject()->mMayHearStays || c.b->gameObject()->mMayHearStays);
}

Physics2D::Physics2D(Engine& engine) : mEngine(engine) {
    mMeets.fill(0xffffffffu);
}
Physics2D::~Physics2D() = default;

void Physics2D::setLayersMeet(int a, int b, bool meet) {
    if (unsigned(a) >= unsigned(kLayers) || unsigned(b) >= unsigned(kLayers)) return;
    // Every enemy built says it again: only a real change makes the pairs be found again.
    if (layersMeet(a, b) == meet) return;
    mMeetsChanged = true;
    if (meet) {
        mMeets[a] |= 1u << b;
        mMeets[b] |= 1u << a;
    } else {
        mMeets[a] &= ~(1u << b);
        mMeets[b] &= ~(1u << a);
    }
}

bool Physics2D::layersMeet(int a, int b) const {
    if (unsigned(a) >= unsigned(kLayers) || unsigned(b) >= unsigned(kLayers)) return false;
    return (mMeets[a] >> b) & 1u;
}

void Physics2D::colliderAdded(Collider2D& collider) {
    compact();
    mListChanged = true;
    const std::uint64_t serial = collider.mSerial;
    if (mSerials.empty() || mSerials.back() < serial) {
        mColliders.push_back(&collider);
        mSerials.push_back(serial);
        return;
    }
    // Created earlier but woken only now (an object made inactive and switched on later).
    const auto at = std::lower_bound(mSerials.begin(), mSerials.end(), serial);
    if (at != mSerials.end() && *at == serial) return;
    const auto i = at - mSerials.begin();
    mSerials.insert(at, serial);
    mColliders.insert(mColliders.begin() + i, &collider);
}

void Physics2D::compact() const {
    if (!mHoles) return;
    mHoles = false;
    std::size_t out = 0;
    for (std::size_t i = 0; i < mColliders.size(); ++i)
        if (mColliders[i]) {
            mColliders[out] = mColliders[i];
            mSerials[out] = mSerials[i];
            ++out;
        }
    mColliders.resize(out);
    mSerials.resize(out);
}

template <class Keep> void Physics2D::forLive(std::string_view tag, LayerMask layers, Keep keep) const {
    compact();
    for (Collider2D* c : mColliders) {
        if (!c || !c->isActiveAndEnabled()) continue;
        const SceneObject* o = c->gameObject();
        if (!((layers >> layerOf(o)) & 1u)) continue;
        if (!tag.empty() && !o->compareTag(tag)) continue;
        keep(c);
    }
}

void Physics2D::deliver(Collider2D& self, Collider2D& other, Hook hook) {
    SceneObject* o = self.gameObject();
    if (!o || o->destroyed() || !o->activeInHierarchy() || (hook == Hook::Stay && !o->mMayHearStays)) return;
    // Disabled components hear contacts too, so that a contact can switch them back on. The list
    // is taken first: a handler may add or destroy components, and contacts may nest.
    const std::size_t base = mReceivers.size();
    for (auto& c : o->components())
        if (!c->destroyed() && (hook != Hook::Stay || (c->mHooks & Component::kOwnTriggerStay)))
            mReceivers.push_back(c.get());
    const std::size_t end = mReceivers.size();
    for (std::size_t k = base; k < end; ++k) {
        Component* r = mReceivers[k];
        if (r->destroyed() || other.destroyed()) continue;
        switch (hook) {
        case Hook::Enter:
            r->onTriggerEnter2D(other);
            break;
        case Hook::Stay:
            r->onTriggerStay2D(other);
            break;
        case Hook::Exit:
            r->onTriggerExit2D(other);
            break;
        }
    }
    mReceivers.resize(base);
}

// A collider's proxy written afresh.
inline void Physics2D::takeProxy(Proxy& p, Collider2D* c, SceneObject* o, const WorldShape& shape) const {
    const int layer = layerOf(o);
    p.collider = c;
    p.object = o;
    p.shape = shape;
    takeReach(shape.bounds, p.loX, p.hiX);
    p.serial = c->mSerial;
    p.version = c->mShapeVersion;
    p.rawLayer = o->layer;
    p.layerBit = 1u << layer;
    p.meets = mMeets[std::size_t(layer)];
    p.trigger = c->isTrigger;
    p.offs = c->mSwitchOffs;
}

// Takes this step's proxies over the last step's and says which of a small field's may have
// changed since: a bit a proxy, every bit when the list is not the last small field's.
std::uint64_t Physics2D::takeProxies(bool& sameList, bool& sameSwitches, bool& sameLayout) {
    if (mProxies.size() < mColliders.size()) mProxies.resize(mColliders.size());
    const std::uint32_t before = mProxyCount;
    // Compared only while the list is the last small field's, collider for collider. While no
    // collider was listed or unlisted since, the list holds the same live colliders, so a proxy of
    // the same address is of the same collider.
    bool same = mRowsKept && !mListChanged;
    const bool meetsChanged = mMeetsChanged;
    mListChanged = mMeetsChanged = false;
    std::uint32_t limit = same ? std::min(before, kAllPairsUpTo) : 0;
    bool layout = true;
    unsigned switched = 0;
    std::uint64_t changed = 0;
    std::uint32_t n = 0;
    for (Collider2D* c : mColliders) {
        // A listed collider is awake, on its object, and not destroyed: it is unlisted before it
        // reads as destroyed. What is left of isActiveAndEnabled is this.
        SceneObject* o = c->mObject;
        if (!c->mEnabled || !o->mActiveInHierarchy) continue;
        const WorldShape& shape = c->keptShape();
        Proxy& p = mProxies[n];
        if (n < limit && p.collider == c) {
            if (p.version != c->mShapeVersion || p.rawLayer != o->layer || p.trigger != c->isTrigger ||
                p.offs != c->mSwitchOffs || meetsChanged) {
                const int layer = layerOf(o);
                const std::uint32_t layerBit = 1u << layer, meets = mMeets[std::size_t(layer)];
                const bool laid = p.layerBit != layerBit || p.trigger != c->isTrigger;
                if (p.version != c->mShapeVersion || laid || p.meets != meets) {
                    changed |= std::uint64_t(1) << n;
                    p.shape = shape;
                    takeReach(shape.bounds, p.loX, p.hiX);
                    p.version = c->mShapeVersion;
                    p.layerBit = layerBit;
                    p.meets = meets;
                    p.trigger = c->isTrigger;
                }
                p.rawLayer = o->layer;
                layout = layout && !laid;
                switched |= p.offs ^ c->mSwitchOffs;
                p.offs = c->mSwitchOffs;
            }
        } else {
            same = false;
            limit = 0;
            takeProxy(p, c, o, shape);
        }
        ++n;
    }
    mProxyCount = n;
    sameList = same && n == before;
    sameSwitches = switched == 0;
    sameLayout = sameList && layout;
    return sameList ? changed : ~std::uint64_t(0);
}

// A crowd's proxies, each marked by whether it stands: a collider taken the last step with the same
// shape, layer and trigger, while no layers' meets changed, has the same pairs with every other that
// stands, so those pairs are kept and only the rest are tested.
void Physics2D::takeCrowd(bool meetsChanged, bool& standing) {
    if (mProxies.size() < mColliders.size()) mProxies.resize(mColliders.size());
    if (mReach.size() < 2 * mColliders.size()) mReach.resize(2 * mColliders.size());
    if (mStands.size() < mColliders.size()) mStands.resize(mColliders.size());
    mMoved.clear();
    const std::uint64_t step = mStep;
    const bool stood = mCrowdKept && !meetsChanged;
    const std::uint32_t before = mProxyCount;
    bool switched = false;
    std::uint32_t n = 0;
    for (Collider2D* c : mColliders) {
        SceneObject* o = c->mObject;
        if (!c->mEnabled || !o->mActiveInHierarchy) continue;
        const WorldShape& shape = c->keptShape();
        Proxy& p = mProxies[n];
        const bool stands = stood && c->mTakenStep + 1 == step && c->mTakenVersion == c->mShapeVersion &&
                            c->mTakenLayer == o->layer && c->mTakenTrigger == c->isTrigger;
        c->mTakenStep = step;
        c->mPairsStand = stands;
        if (stands && c->mProxyIndex == n) {
            // Taken at the same place the last step: its proxy is as that step wrote it, and is not
            // read unless it was switched off and on since.
            if (c->mTakenOffs != c->mSwitchOffs) {
                switched = true;
                p.offs = c->mTakenOffs = c->mSwitchOffs;
            }
            mStands[n++] = 1;
            continue;
        }
        takeProxy(p, c, o, shape);
        mReach[2 * n] = p.loX;
        mReach[2 * n + 1] = p.hiX;
        c->mTakenOffs = c->mSwitchOffs;
        mStands[n] = stands;
        c->mTakenVersion = c->mShapeVersion;
        c->mTakenLayer = o->layer;
        c->mTakenTrigger = c->isTrigger;
        c->mProxyIndex = n;
        if (!stands) mMoved.push_back(n);
        ++n;
    }
    mProxyCount = n;
    // Every collider of the last step, each as it was, and none switched off and on since.
    standing = mMoved.empty() && n == before && !switched;
}

// The last step's pairs between proxies that stand, merged in creation order with the pairs of
// the others, each tested against every proxy.
void Physics2D::keepPairs() {
    const std::uint32_t n = mProxyCount;
    const Proxy* const proxies = mProxies.data();
    const float* const reach = mReach.data();
    const std::uint8_t* const stands = mStands.data();
    mNewPairs.clear();
    for (const std::uint32_t i : mMoved) {
        const Proxy& p = proxies[i];
        const float lo = p.loX, hi = p.hiX;
        for (std::uint32_t j = 0; j < n; ++j) {
            if (reach[2 * j] > hi || reach[2 * j + 1] < lo) continue;
            const Proxy& q = proxies[j];
            if (j == i || (j < i && !stands[j])) continue; // two that moved: taken at the lower one
            const bool after = j > i;
            if ((p.trigger || q.trigger) && p.object != q.object && (p.meets & q.layerBit) &&
                (after ? p.shape.overlaps(q.shape) : q.shape.overlaps(p.shape)))
                mNewPairs.push_back(after ? std::uint64_t(i) << 32 | j : std::uint64_t(j) << 32 | i);
        }
    }
    // Each first proxy's pairs came out in order of the second (a moved one's at its own turn, a
    // standing one's at the turns of the moved ones after it), so ordering by the first is enough.
    const std::vector<std::uint64_t>* order = &mNewPairs;
    if (mNewPairs.size() > 32) {
        mFirstCount.assign(std::size_t(n) + 1, 0);
        for (const std::uint64_t pair : mNewPairs)
            ++mFirstCount[std::size_t(pair >> 32) + 1];
        for (std::size_t k = 1; k <= n; ++k)
            mFirstCount[k] += mFirstCount[k - 1];
        mPairOrder.resize(mNewPairs.size());
        for (const std::uint64_t pair : mNewPairs)
            mPairOrder[mFirstCount[std::size_t(pair >> 32)]++] = pair;
        order = &mPairOrder;
    } else {
        std::sort(mNewPairs.begin(), mNewPairs.end());
    }
    const std::uint64_t* next = order->data();
    const std::uint64_t* const end = next + order->size();
    auto takeNew = [&] {
        const Proxy& p = proxies[*next >> 32];
        const Proxy& q = proxies[std::uint32_t(*next)];
        mContacts.push_back({p.collider, q.collider, p.serial, q.serial, p.offs, q.offs, false, false, 0, 0});
        ++next;
    };
    for (const Contact& c : mPrevious) {
        if (c.gone) continue;
        const Collider2D* const a = c.a;
        const Collider2D* const b = c.b;
        if (a->mTakenStep != mStep || !a->mPairsStand || b->mTakenStep != mStep || !b->mPairsStand) continue;
        const std::uint64_t at = std::uint64_t(a->mProxyIndex) << 32 | b->mProxyIndex;
        while (next != end && *next < at)
            takeNew();
        mContacts.push_back(
            {c.a, c.b, c.serialA, c.serialB, a->mSwitchOffs, b->mSwitchOffs, false, false, 0, 0});
    }
    while (next != end)
        takeNew();
}

bool Physics2D::pairSmallField(std::uint64_t changed, bool sameList, bool sameLayout) {
    static_assert(kAllPairsUpTo <= 64, "a small field's proxies fit the bits of one word");
    // A small field costs less tested pair by pair than laid on a grid. The pairs that may touch
    // by trigger and layer are picked by bits a proxy, so only those are looked at. Between two
    // proxies that did not change, the pair is as it was: only the changed proxies are visited,
    // each tested against every proxy that did not change and every later one that did. A row
    // holds both sides of each pair, so that a changed proxy's old pairs are found and compared
    // from its own row, without a pass over the others.
    const std::uint32_t n = mProxyCount;
    mRowsKept = true;
    if (sameList && !changed) return true; // nothing changed: the rows stand
    if (mRows.size() < n) mRows.resize(n);
    if (mPrevRows.size() < n) mPrevRows.resize(n);
    if (!sameLayout) {
        mTriggers = 0;
        mPresent = 0;
        for (std::uint32_t i = 0; i < n; ++i) {
            const Proxy& p = mProxies[i];
            const auto layer = std::size_t(std::countr_zero(p.layerBit));
            if (!(mPresent & p.layerBit)) mInLayer[layer] = 0;
            mPresent |= p.layerBit;
            mInLayer[layer] |= std::uint64_t(1) << i;
            if (p.trigger) mTriggers |= std::uint64_t(1) << i;
        }
    }
    const std::uint64_t all = n == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << n) - 1;
    changed &= all;
    std::uint64_t* const rows = mRows.data();
    if (sameList) {
        // The changed proxies' pairs are taken out of both sides; the old rows are kept to compare.
        for (std::uint64_t visit = changed; visit; visit &= visit - 1) {
            const auto i = std::uint32_t(std::countr_zero(visit));
            const std::uint64_t was = rows[i];
            mPrevRows[i] = was;
            for (std::uint64_t other = was & ~changed; other; other &= other - 1)
                rows[std::countr_zero(other)] &= ~(std::uint64_t(1) << i);
            rows[i] = 0;
        }
    } else {
        std::fill(rows, rows + n, std::uint64_t(0));
    }
    std::uint32_t lastLayer = kLayers;
    std::uint32_t lastMeets = 0;
    std::uint64_t met = 0; // the proxies on the layers that the last layer looked at meets
    for (std::uint64_t visit = changed; visit; visit &= visit - 1) {
        const auto i = std::uint32_t(std::countr_zero(visit));
        const Proxy& p = mProxies[i];
        const auto layer = std::uint32_t(std::countr_zero(p.layerBit));
        if (layer != lastLayer || p.meets != lastMeets) {
            lastLayer = layer;
            lastMeets = p.meets;
            met = 0;
            for (std::uint32_t look = p.meets & mPresent; look; look &= look - 1)
                met |= mInLayer[std::size_t(std::countr_zero(look))];
        }
        std::uint64_t test =
            met & (p.trigger ? ~std::uint64_t(0) : mTriggers) & ((~std::uint64_t(0) << i << 1) | ~changed);
        for (; test; test &= test - 1) {
            const auto j = std::uint32_t(std::countr_zero(test));
            const Proxy& q = mProxies[j];
            // Most are apart along x. The test gives the same from either side, bit for bit: its
            // sums and squares commute. Two colliders of one object overlap seldom: asked last.
            if (q.loX > p.hiX || q.hiX < p.loX) continue;
            if (p.shape.overlaps(q.shape) && q.object != p.object) {
                rows[i] |= std::uint64_t(1) << j;
                rows[j] |= std::uint64_t(1) << i;
            }
        }
    }
    if (!sameList) return false;
    // Every pair with a changed side is in that side's row.
    for (std::uint64_t visit = changed; visit; visit &= visit - 1) {
        const auto i = std::uint32_t(std::countr_zero(visit));
        if (rows[i] != mPrevRows[i]) return false;
    }
    return true;
}

void Physics2D::contactsFromRows() {
    // Row by row and bit by bit: the pairs come out in creation order, as the list keeps them.
    for (std::uint32_t i = 0; i < mProxyCount; ++i) {
        const Proxy& p = mProxies[i];
        for (std::uint64_t row = mRows[i] & (~std::uint64_t(0) << i << 1); row; row &= row - 1) {
            const Proxy& q = mProxies[std::size_t(std::countr_zero(row))];
            mContacts.push_back(
                {p.collider, q.collider, p.serial, q.serial, p.offs, q.offs, false, false, 0, 0});
        }
    }
}

void Physics2D::findPairs() {
    static_assert(offsetof(Proxy, trigger) < 64, "what the inner loop reads fits one line");
    const std::uint32_t n = mProxyCount;
    // Cells twice the colliders' mean extent: most colliders cover one to four cells.
    double extent = 0;
    std::uint32_t sized = 0;
    float widest = 0, tallest = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        Proxy& p = mProxies[i];
        const Bounds2D& b = p.shape.bounds;
        p.big = !finite(b);
        if (p.big) continue;
        extent += std::max(b.max.x - b.min.x, b.max.y - b.min.y);
        widest = std::max(widest, b.max.x - b.min.x);
        tallest = std::max(tallest, b.max.y - b.min.y);
        ++sized;
    }
    double cell = sized ? 2 * extent / sized : 1;
    if (!(cell > 1e-6) || !std::isfinite(cell)) cell = 1;
    const double inv = 1 / cell;
    const double pad = cell * 1e-4; // a pair touching on a cell edge lands in a shared cell
    // How far before its own cells, in cells, the lower corner of one that touches a collider can
    // lie: by its width or height and a margin, never more than a cell for the ones of two cells.
    const double reachX = std::min(1.0, (widest + pad) * inv), reachY = std::min(1.0, (tallest + pad) * inv);

    // The box of the lower corners of the colliders that cover at most two cells a side, and how
    // many cover more.
    std::uint64_t totalCovers = 0;
    std::uint32_t wide = 0, narrow = 0;
    std::int32_t gx0 = std::numeric_limits<std::int32_t>::max(), gy0 = gx0;
    std::int32_t gx1 = std::numeric_limits<std::int32_t>::min(), gy1 = gx1;
    std::uint32_t present = 0; // layers with a collider in the grid
    mBig.clear();
    for (std::uint32_t i = 0; i < n; ++i) {
        Proxy& p = mProxies[i];
        const Bounds2D& b = p.shape.bounds;
        if (p.big) { // not big yet: only shapes of infinite or undefined bounds are
            mBig.push_back(i);
            continue;
        }
        const double fx = (b.min.x - pad) * inv, fy = (b.min.y - pad) * inv;
        p.cx0 = cellIndex(fx);
        p.cy0 = cellIndex(fy);
        p.qx0 = lowerReach(fx, p.cx0, reachX);
        p.qy0 = lowerReach(fy, p.cy0, reachY);
        p.cx1 = cellIndex((b.max.x + pad) * inv);
        p.cy1 = cellIndex((b.max.y + pad) * inv);
        const std::int64_t covers = (std::int64_t(p.cx1) - p.cx0 + 1) * (std::int64_t(p.cy1) - p.cy0 + 1);
        p.big = covers > kMaxCovers;
        if (p.big) {
            mBig.push_back(i);
            continue;
        }
        totalCovers += std::uint64_t(covers);
        present |= p.layerBit;
        if (std::int64_t(p.cx1) - p.cx0 > 1 || std::int64_t(p.cy1) - p.cy0 > 1) {
            ++wide;
            continue;
        }
        ++narrow;
        gx0 = std::min(gx0, p.cx0);
        gy0 = std::min(gy0, p.cy0);
        gx1 = std::max(gx1, p.cx0);
        gy1 = std::max(gy1, p.cy0);
    }

    // A field of like sizes that fills its box well is laid on a plain array of cells, a layer after
    // another, each collider in the one cell of its lower corner: a collider finds the others in
    // its cells and the ones before them, each once. The few wider ones are tested against all.
    // Any other field is laid on the hashed table, whose size follows the cells used, each collider
    // in every cell it covers.
    const std::uint32_t layers = std::uint32_t(std::popcount(present));
    const std::int64_t width = narrow ? std::int64_t(gx1) - gx0 + 1 : 0;
    const std::int64_t height = narrow ? std::int64_t(gy1) - gy0 + 1 : 0;
    const std::int64_t flatCells = width * height * layers;
    const bool flat =
        narrow && wide <= kMaxWide && flatCells <= std::max<std::int64_t>(256, 4 * std::int64_t(narrow));
    std::array<std::uint32_t, kLayers> layerBase{};
    if (flat && wide) {
        mBig.clear();
        for (std::uint32_t i = 0; i < n; ++i) {
            Proxy& p = mProxies[i];
            if (!p.big && (p.cx1 - p.cx0 > 1 || p.cy1 - p.cy0 > 1)) p.big = true;
            if (p.big) mBig.push_back(i);
        }
    }
    mCellOf.clear();
    if (flat) {
        std::uint32_t base = 0;
        for (std::uint32_t look = present; look; look &= look - 1) {
            layerBase[std::size_t(std::countr_zero(look))] = base;
            base += std::uint32_t(width * height);
        }
        mStarts.assign(std::size_t(flatCells) + 1, 0);
        for (std::uint32_t i = 0; i < n; ++i) {
            Proxy& p = mProxies[i];
            if (p.big) continue;
            p.firstCover = layerBase[std::size_t(std::countr_zero(p.layerBit))] +
                           std::uint32_t((p.cx0 - gx0) * height + (p.cy0 - gy0));
            ++mStarts[p.firstCover + 1];
        }
        for (std::size_t s = 1; s < mStarts.size(); ++s)
            mStarts[s] += mStarts[s - 1];
        mFill.assign(mStarts.begin(), mStarts.end() - 1);
        mMembers.resize(mStarts.back());
        for (std::uint32_t i = 0; i < n; ++i)
            if (!mProxies[i].big) mMembers[mFill[mProxies[i].firstCover]++] = i;
    } else {
        std::size_t tableSize = 16;
        while (tableSize < 2 * totalCovers)
            tableSize *= 2;
        // The table is kept between steps; a slot filled in another step reads as empty.
        if (mCells.size() < tableSize || ++mRound == 0) {
            mCells.assign(std::max(tableSize, mCells.size()), Cell{0, 0, 0, 0, 0, 0, 0});
            mRound = 1;
        }
        mCellShift = 64 - std::countr_zero(mCells.size());
        mUsed.clear();
        for (std::uint32_t i = 0; i < n; ++i) {
            Proxy& p = mProxies[i];
            p.firstCover = std::uint32_t(mCellOf.size());
            p.covers = 0;
            if (p.big) continue;
            const std::uint32_t layer = std::uint32_t(std::countr_zero(p.layerBit));
            for (std::int32_t x = p.cx0; x <= p.cx1; ++x)
                for (std::int32_t y = p.cy0; y <= p.cy1; ++y) {
                    const std::size_t slot = findCell(x, y, layer);
                    Cell& c = mCells[slot];
                    if (c.round != mRound) {
                        c = {x, y, layer, mRound, 0, 0, 0};
                        mUsed.push_back(std::uint32_t(slot));
                    }
                    ++c.count;
                    mCellOf.push_back(std::uint32_t(slot));
                    ++p.covers;
                }
        }
        std::uint32_t running = 0;
        for (const std::uint32_t slot : mUsed) {
            Cell& c = mCells[slot];
            c.start = running;
            running += c.count;
        }
        mMembers.resize(running);
        for (std::uint32_t i = 0; i < n; ++i) {
            const Proxy& p = mProxies[i];
            for (std::uint32_t k = 0; k < p.covers; ++k) {
                Cell& c = mCells[mCellOf[p.firstCover + k]];
                mMembers[c.start + c.filled++] = i;
            }
        }
    }

    // Pairs come out in creation order of the first collider, then of the second.
    const std::uint32_t* const members = mMembers.data();
    const std::uint32_t* const starts = mStarts.data();
    const Proxy* const proxies = mProxies.data();
    if (mHits.size() < n) mHits.resize(n);
    std::uint32_t* const hits = mHits.data();
    if (mHitBits.size() < (std::size_t(n) + 63) / 64) mHitBits.resize((std::size_t(n) + 63) / 64, 0);
    std::uint64_t* const bits = mHitBits.data();
    const auto margin = float(2 * pad);
    for (std::uint32_t i = 0; i < n; ++i) {
        const Proxy& p = proxies[i];
        const Bounds2D reach{{p.shape.bounds.min.x - margin, p.shape.bounds.min.y - margin},
                             {p.shape.bounds.max.x + margin, p.shape.bounds.max.y + margin}};
        std::uint32_t found = 0;
        // Whether the pair can touch at all: one side a trigger, two objects, layers that meet;
        // then whether it does.
        auto test = [&](std::uint32_t j) __attribute__((always_inline)) {
            const Proxy& q = proxies[j];
            const Bounds2D& qb = q.shape.bounds;
            // Most are turned away by their boxes, with the grid's own margin so that no pair the
            // exact test lets through is lost.
            if (qb.min.x > reach.max.x || qb.max.x < reach.min.x || qb.min.y > reach.max.y ||
                qb.max.y < reach.min.y)
                return;
            if ((p.trigger || q.trigger) && p.object != q.object && (p.meets & q.layerBit) &&
                p.shape.overlaps(q.shape))
                hits[found++] = j;
        };
        // On the hashed table a pair that shares several cells is taken only in the first of them,
        // the one at the larger of both lower corners, which both cover. A cell's members are in
        // creation order: walked from the end, the ones made before this proxy, whose pairs with it
        // were taken at their own turn, end the walk.
        auto takeShared = [&](const Cell& c, std::int32_t x, std::int32_t y) __attribute__((always_inline)) {
            for (const std::uint32_t *first = members + c.start, *m = first + c.count;
                 m != first && *(m - 1) > i;) {
                const std::uint32_t j = *--m;
                const Proxy& q = proxies[j];
                if (std::max(p.cx0, q.cx0) == x && std::max(p.cy0, q.cy0) == y) test(j);
            }
        };
        const Proxy& cold = proxies[i];
        if (cold.big) {
            for (std::uint32_t j = i + 1; j < n; ++j)
                test(j);
        } else if (flat) {
            // The lower corners of the others that may touch it lie in its cells or just before.
            const std::int32_t x0 = std::max(cold.qx0, gx0), y0 = std::max(cold.qy0, gy0);
            const std::int32_t x1 = std::min(cold.cx1, gx1), y1 = std::min(cold.cy1, gy1);
            for (std::uint32_t look = p.meets & present; look; look &= look - 1) {
                const std::uint32_t from = layerBase[std::size_t(std::countr_zero(look))];
                for (std::int32_t x = x0; x <= x1; ++x) {
                    // The cells of a column lie one after another: their members are one run.
                    const std::uint32_t column = from + std::uint32_t((x - gx0) * height - gy0);
                    const std::uint32_t* const end = members + starts[column + std::uint32_t(y1) + 1];
                    for (const std::uint32_t* m = members + starts[column + std::uint32_t(y0)]; m != end; ++m)
                        if (*m > i) test(*m);
                }
            }
        } else {
            // Only the grids of the layers this collider meets; its own cells are known already.
            if (p.meets & p.layerBit) {
                std::uint32_t k = cold.firstCover;
                for (std::int32_t x = cold.cx0; x <= cold.cx1; ++x)
                    for (std::int32_t y = cold.cy0; y <= cold.cy1; ++y, ++k)
                        takeShared(mCells[mCellOf[k]], x, y);
            }
            for (std::uint32_t look = p.meets & present & ~p.layerBit; look; look &= look - 1) {
                const auto layer = std::uint32_t(std::countr_zero(look));
                for (std::int32_t x = cold.cx0; x <= cold.cx1; ++x)
                    for (std::int32_t y = cold.cy0; y <= cold.cy1; ++y) {
                        const Cell& c = mCells[findCell(x, y, layer)];
                        if (c.round == mRound) takeShared(c, x, y);
                    }
            }
        }
        if (!cold.big)
            for (const std::uint32_t b : mBig)
                if (b > i) test(b);
        // The hits of one collider in creation order of the other side, as the list keeps them: a
        // few by insertion, many that lie close in order through bits, a bit a collider.
        if (found > 16) {
            std::uint32_t lo = hits[0], hi = hits[0];
            for (std::uint32_t k = 1; k < found; ++k) {
                lo = std::min(lo, hits[k]);
                hi = std::max(hi, hits[k]);
            }
            const std::uint32_t w0 = lo >> 6, w1 = hi >> 6;
            if (w1 - w0 < 2 * found) {
                for (std::uint32_t k = 0; k < found; ++k)
                    bits[hits[k] >> 6] |= std::uint64_t(1) << (hits[k] & 63);
                std::uint32_t out = 0;
                for (std::uint32_t w = w0; w <= w1; ++w) {
                    for (std::uint64_t word = bits[w]; word; word &= word - 1)
                        hits[out++] = (w << 6) | std::uint32_t(std::countr_zero(word));
                    bits[w] = 0; // all zero again for the next collider
                }
            } else {
                std::sort(hits, hits + found);
            }
        } else {
            for (std::uint32_t k = 1; k < found; ++k)
                for (std::uint32_t m = k; m > 0 && hits[m] < hits[m - 1]; --m)
                    std::swap(hits[m], hits[m - 1]);
        }
        for (std::uint32_t k = 0; k < found; ++k) {
            const Proxy& q = proxies[hits[k]];
            mContacts.push_back(
                {cold.collider, q.collider, cold.serial, q.serial, cold.offs, q.offs, false, false, 0, 0});
        }
    }
}

std::size_t Physics2D::findCell(std::int32_t x, std::int32_t y, std::uint32_t layer) const {
    const std::size_t mask = mCells.size() - 1;
    std::size_t slot = std::size_t(cellHash(x, y, layer) >> mCellShift);
    while (mCells[slot].round == mRound &&
           (mCells[slot].x != x || mCells[slot].y != y || mCells[slot].layer != layer))
        slot = (slot + 1) & mask;
    return slot;
}

void Physics2D::countContact(const Contact& c, int by) {
    c.a->mContacts = std::uint32_t(int(c.a->mContacts) + by);
    c.b->mContacts = std::uint32_t(int(c.b->mContacts) + by);
}

void Physics2D::indexContacts() {
    if (++mIndexRound == 0) mIndexRound = 1; // a collider never indexed holds round 0
    auto link = [this](Collider2D* c, std::uint32_t k, std::uint32_t& next) {
        if (c->mContactRound != mIndexRound) {
            c->mContactRound = mIndexRound;
            c->mFirstContact = kNoContact;
        }
        next = c->mFirstContact;
        c->mFirstContact = k;
        ++c->mContacts;
    };
    for (std::uint32_t k = 0; k < std::uint32_t(mContacts.size()); ++k) {
        Contact& c = mContacts[k];
        link(c.a, k, c.nextA);
        link(c.b, k, c.nextB);
    }
}

void Physics2D::fixedStep() {
    compact();
    ++mStep;
    bool sameList = false, sameSwitches = false, sameLayout = false;
    std::uint64_t changed = ~std::uint64_t(0);
    // A crowd is taken as one while it was one the last step: a field that shrank to a small one
    // goes pair by pair from the next step on.
    mCrowdTaken = !mRowsKept && mColliders.size() > kAllPairsUpTo;
    bool standing = false;
    if (mCrowdTaken) {
        const bool meetsChanged = mMeetsChanged;
        mListChanged = mMeetsChanged = false;
        takeCrowd(meetsChanged, standing);
    } else {
        changed = takeProxies(sameList, sameSwitches, sameLayout);
    }
    const bool small = mProxyCount <= kAllPairsUpTo;
    const bool keep = !small && mCrowdTaken && mCrowdKept && mMoved.size() <= kMaxMoved;
    standing = keep && standing;
    mCrowdKept = !small && mCrowdTaken;
    if (!small)
        mRowsKept = false;
    else
        standing = pairSmallField(changed, sameList, sameLayout) && sameSwitches;
    if (standing && mSettled) {
        // The same pairs, none switched off and on, every contact entered and alive: the list as it
        // stands is this step's, and each of its contacts only stays.
        const auto count = std::uint32_t(mContacts.size());
        if (!mHearingKept) {
            mHearing.clear();
            for (std::uint32_t k = 0; k < count; ++k)
                if (mayHearStay(mContacts[k])) mHearing.push_back(k);
            mHearingKept = true;
        }
        for (std::size_t h = 0; h < mHearing.size(); ++h) {
            tellStay(mHearing[h]);
            if (!mHearingKept) {
                // A handler gave an object its first stay hook: the rest are looked at one by one.
                for (std::uint32_t k = mHearing[h] + 1; k < count; ++k)
                    if (mayHearStay(mContacts[k])) tellStay(k);
                break;
            }
        }
        return;
    }
    mHearingKept = false;
    for (const Contact& c : mContacts)
        if (!c.gone) countContact(c, -1);
    mPrevious.swap(mContacts);
    mContacts.clear();
    if (small)
        contactsFromRows();
    else if (keep)
        keepPairs();
    else
        findPairs();
    indexContacts();
    mSettled = true;

    // One pass over both sorted lists.
    mExits.clear();
    mEnters.clear();
    mStays.clear();
    std::size_t i = 0, j = 0;
    while (i < mPrevious.size() || j < mContacts.size()) {
        if (j == mContacts.size() || (i < mPrevious.size() && mPrevious[i].before(mContacts[j]))) {
            if (mPrevious[i].entered && !mPrevious[i].gone) mExits.push_back(mPrevious[i]);
            ++i;
        } else if (i == mPrevious.size() || mContacts[j].before(mPrevious[i])) {
            mEnters.push_back(std::uint32_t(j++));
        } else {
            const Contact& was = mPrevious[i++];
            Contact& now = mContacts[j];
            // A gone side never comes back (its serial is its own), so `was` is alive here.
            if (was.offsA == now.offsA && was.offsB == now.offsB && was.entered) {
                now.entered = true;
                mStays.push_back(std::uint32_t(j));
            } else {
                if (was.entered) mExits.push_back(was);
                mEnters.push_back(std::uint32_t(j));
            }
            ++j;
        }
    }

    // A handler may destroy either side; a destroyed collider has already told the other side.
    auto alive = [](const Contact& c) { return !c.gone && !c.a->destroyed() && !c.b->destroyed(); };
    for (const Contact& c : mExits)
        if (alive(c)) {
            deliver(*c.a, *c.b, Hook::Exit);
            if (alive(c)) deliver(*c.b, *c.a, Hook::Exit);
        }
    for (const std::uint32_t k : mEnters) {
        if (!alive(mContacts[k])) {
            mSettled = false;
            continue;
        }
        mContacts[k].entered = true;
        deliver(*mContacts[k].a, *mContacts[k].b, Hook::Enter);
        if (alive(mContacts[k])) deliver(*mContacts[k].b, *mContacts[k].a, Hook::Enter);
    }
    for (const std::uint32_t k : mStays)
        if (mayHearStay(mContacts[k])) tellStay(k);
}

void Physics2D::tellStay(std::uint32_t k) {
    const Contact& c = mContacts[k];
    if (!mayHearStay(c)) return;
    // A handler may destroy either side; a destroyed collider has already told the other side.
    auto alive = [](const Contact& c) { return !c.gone && !c.a->destroyed() && !c.b->destroyed(); };
    if (!alive(c)) return;
    if (c.a->gameObject()->mMayHearStays) deliver(*c.a, *c.b, Hook::Stay);
    if (alive(c) && c.b->gameObject()->mMayHearStays) deliver(*c.b, *c.a, Hook::Stay);
}

void Physics2D::colliderGone(Collider2D& collider) {
    const auto at = std::lower_bound(mSerials.begin(), mSerials.end(), collider.mSerial);
    if (at != mSerials.end() && *at == collider.mSerial) {
        mColliders[std::size_t(at - mSerials.begin())] = nullptr;
        mHoles = true;
        mListChanged = true;
    }
    // Most colliders that go touch nothing; those that do are found through their own chain.
    if (collider.mContacts == 0 || collider.mContactRound != mIndexRound) return;
    mSettled = false;
    const std::size_t base = mOthers.size();
    // The chain runs down the list; the other sides are told in list order, as the list has them.
    for (std::uint32_t k = collider.mFirstContact; k != kNoContact;) {
        Contact& c = mContacts[k];
        const bool first = c.a == &collider;
        k = first ? c.nextA : c.nextB;
        if (c.gone) continue;
        // Marked, not removed: the lists being told hold places in it, and so do the chains.
        c.gone = true;
        if (c.entered) mOthers.push_back(first ? c.b : c.a);
        countContact(c, -1);
    }
    std::reverse(mOthers.begin() + std::ptrdiff_t(base), mOthers.end());
    if (!mEngine.shuttingDown())
        for (std::size_t k = base; k < mOthers.size(); ++k)
            if (!mOthers[k]->destroyed()) deliver(*mOthers[k], collider, Hook::Exit);
    mOthers.resize(base);
}

bool Physics2D::touching(const Collider2D& a, const Collider2D& b) const {
    const Collider2D* first = a.mSerial < b.mSerial ? &a : &b;
    const Collider2D* second = first == &a ? &b : &a;
    const Contact key{nullptr, nullptr, first->mSerial, second->mSerial, 0, 0, false, false, 0, 0};
    auto it = std::lower_bound(mContacts.begin(), mContacts.end(), key,
                               [](const Contact& x, const Contact& y) { return x.before(y); });
    return it != mContacts.end() && it->a == first && it->b == second && it->entered && !it->gone;
}

std::vector<Collider2D*> Physics2D::overlapPointAll(Vec2 point, std::string_view tag,
                                                    LayerMask layers) const {
    std::vector<Collider2D*> out;
    forLive(tag, layers, [&](Collider2D* c) {
        if (c->overlapPoint(point)) out.push_back(c);
    });
    std::stable_sort(out.begin(), out.end(), [](Collider2D* a, Collider2D* b) {
        return a->gameObject()->position().z < b->gameObject()->position().z;
    });
    return out;
}

Collider2D* Physics2D::overlapPoint(Vec2 point, std::string_view tag, LayerMask layers) const {
    auto all = overlapPointAll(point, tag, layers);
    return all.empty() ? nullptr : all.front();
}

std::vector<Collider2D*> Physics2D::overlapCircleAll(Vec2 center, float radius, std::string_view tag,
                                                     LayerMask layers) const {
    std::vector<Collider2D*> out;
    const float r = std::abs(radius);
    forLive(tag, layers, [&](Collider2D* c) {
        if (c->worldShape().overlapsCircle(center, r)) out.push_back(c);
    });
    return out;
}

Collider2D* Physics2D::overlapCircle(Vec2 center, float radius, std::string_view tag,
                                     LayerMask layers) const {
    Collider2D* found = nullptr;
    const float r = std::abs(radius);
    forLive(tag, layers, [&](Collider2D* c) {
        if (!found && c->worldShape().overlapsCircle(center, r)) found = c;
    });
    return found;
}

std::vector<Collider2D*> Physics2D::overlapBoxAll(Vec2 center, Vec2 size, std::string_view tag,
                                                  LayerMask layers) const {
    std::vector<Collider2D*> out;
    const Vec2 half{std::abs(size.x) / 2, std::abs(size.y) / 2};
    const Bounds2D box{center - half, center + half};
    forLive(tag, layers, [&](Collider2D* c) {
        if (c->worldShape().overlapsBox(box)) out.push_back(c);
    });
    return out;
}

Collider2D* Physics2D::overlapBox(Vec2 center, Vec2 size, std::string_view tag, LayerMask layers) const {
    Collider2D* found = nullptr;
    const Vec2 half{std::abs(size.x) / 2, std::abs(size.y) / 2};
    const Bounds2D box{center - half, center + half};
    forLive(tag, layers, [&](Collider2D* c) {
        if (!found && c->worldShape().overlapsBox(box)) found = c;
    });
    return found;
}

std::vector<RaycastHit2D> Physics2D::raycastAll(Vec2 origin, Vec2 direction, float maxDistance,
                                                std::string_view tag, LayerMask layers) const {
    const float length = direction.length();
    const Vec2 unit = length > 0 ? direction * (1.0f / length) : Vec2{};
    std::vector<RaycastHit2D> out;
    forLive(tag, layers, [&](Collider2D* c) {
        float distance = 0;
        Vec2 normal;
        if (!c->intersectRay(origin, unit, std::max(0.0f, maxDistance), distance, normal)) return;
        out.push_back({c, origin + unit * distance, normal, distance});
    });
    std::stable_sort(out.begin(), out.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.collider->gameObject()->position().z < b.collider->gameObject()->position().z;
    });
    return out;
}

RaycastHit2D Physics2D::raycast(Vec2 origin, Vec2 direction, float maxDistance, std::string_view tag,
                                LayerMask layers) const {
    auto all = raycastAll(origin, direction, maxDistance, tag, layers);
    return all.empty() ? RaycastHit2D{} : all.front();
}

} // namespace eng
