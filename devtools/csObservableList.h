/*
 * Keeps items in a vector and calls the observers at once, within Add or RemoveAt, after the
 * change is made.
 */
#pragma once
#include <cstddef>
#include <functional>
#include <vector>

/// A list that tells its observers of every addition and removal, with the index it happened at.
template <class T> class csObservableList {
public:
    enum class Change { Added, Removed };
    using Observer = std::function<void(Change, std::size_t index, const T& item)>;

    void Observe(Observer observer) { mObservers.push_back(std::move(observer)); }
    void Add(T item) {
        mItems.push_back(std::move(item));
        Tell(Change::Added, mItems.size() - 1, mItems.back());
    }
    void RemoveAt(std::size_t index) {
        if (index >= mItems.size()) return;
        // Taken out before the erase, so observers still receive the item although the list no
        // longer holds it.
        T item = std::move(mItems[index]);
        mItems.erase(mItems.begin() + std::ptrdiff_t(index));
        Tell(Change::Removed, index, item);
    }
    std::size_t Count() const { return mItems.size(); }
    const T& operator[](std::size_t index) const { return mItems[index]; }
    // The list must not be empty.
    const T& Last() const { return mItems.back(); }

private:
    void Tell(Change change, std::size_t index, const T& item) {
        // The loop runs over a copy because an observer may call Observe, which could reallocate
        // mObservers.
        auto observers = mObservers;
        for (auto& o : observers)
            o(change, index, item);
    }
    std::vector<T> mItems;
    std::vector<Observer> mObservers;
};
