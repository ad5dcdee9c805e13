// An element list on the low heap that frees itself, for readers that hand
// a whole list to their caller.
#pragma once
#include <cstddef>
#include <utility>

#include "base/element_list.h"

namespace kvd::files {

class OwnedElementList {
public:
    OwnedElementList() = default;
    ~OwnedElementList() { Clear(); }
    OwnedElementList(OwnedElementList&& o) noexcept
        : head_(std::exchange(o.head_, nullptr)), tail_(std::exchange(o.tail_, nullptr)),
          count_(std::exchange(o.count_, 0)) {}
    OwnedElementList& operator=(OwnedElementList&& o) noexcept {
        if (this != &o) {
            Clear();
            head_ = std::exchange(o.head_, nullptr);
            tail_ = std::exchange(o.tail_, nullptr);
            count_ = std::exchange(o.count_, 0);
        }
        return *this;
    }
    OwnedElementList(const OwnedElementList&) = delete;
    OwnedElementList& operator=(const OwnedElementList&) = delete;

    TTempElement* Head() const { return head_; }
    TTempElement* Tail() const { return tail_; }
    std::size_t Count() const { return count_; }
    bool Empty() const { return head_ == nullptr; }

    // Links a copy of all 64 bytes of `e` at the tail (its links are replaced).
    TTempElement* Append(const TTempElement& e) {
        ++count_;
        return AppendElement(head_, tail_, e);
    }

    // Gives the list up: the caller frees it with DisposeElementList.
    TTempElement* Release() {
        tail_ = nullptr;
        count_ = 0;
        return std::exchange(head_, nullptr);
    }

    void Clear() {
        DisposeElementList(head_);
        tail_ = nullptr;
        count_ = 0;
    }

private:
    TTempElement* head_ = nullptr;
    TTempElement* tail_ = nullptr;
    std::size_t count_ = 0;
};

}  // namespace kvd::files
