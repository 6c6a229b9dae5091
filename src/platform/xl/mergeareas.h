#pragma once
// The merged areas of a sheet. The file lists them in the order they were made, so that order is kept; a print
// makes tens of thousands of them, one lesson cell after another, and each new one must be checked against those
// it touches: an index by row finds those without walking them all.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "xlconst.h"

namespace xl {

// A block of cells, inclusive, 1-based.
struct Rect {
    int r1 = 1, c1 = 1, r2 = 1, c2 = 1;
    bool contains(int r, int c) const { return r >= r1 && r <= r2 && c >= c1 && c <= c2; }
    bool contains(const Rect& o) const { return o.r1 >= r1 && o.r2 <= r2 && o.c1 >= c1 && o.c2 <= c2; }
    bool intersects(const Rect& o) const { return o.r1 <= r2 && o.r2 >= r1 && o.c1 <= c2 && o.c2 >= c1; }
    int rows() const { return r2 - r1 + 1; }
    int cols() const { return c2 - c1 + 1; }
    bool entireRows() const { return c1 == 1 && c2 == kMaxCols; }
    bool entireColumns() const { return r1 == 1 && r2 == kMaxRows; }
    bool operator==(const Rect&) const = default;
};

class MergeAreas {
public:
    // The areas in the order they were made.
    const std::vector<Rect>& list() const;
    // The list to be changed as a whole (areas moved, dropped or replaced); the index is made again when next
    // needed.
    std::vector<Rect>& edit();
    bool empty() const { return rects_.size() == removed_; }

    // Adds an area; the caller has made sure that it overlaps none.
    void add(const Rect& r);
    // Calls f(area) once for every area that shares a cell with the block.
    template <class F>
    void forEachIntersecting(const Rect& r, F&& f) const;
    // The area holding a cell; nullptr when the cell is in none.
    const Rect* at(int row, int column) const;
    // Removes the areas that share a cell with the block and meet the condition.
    template <class P>
    void removeIntersecting(const Rect& r, P&& pred);

private:
    // Areas taller than this are looked at for every block rather than listed under each of their rows.
    static constexpr int kIndexedRows = 64;
    void compact() const;
    void buildIndex() const;
    void indexOne(uint32_t at) const;
    template <class F>
    void forEachPosition(const Rect& r, F&& f) const;

    // Removed areas stay in place, marked by a zero first row, until the list is read as a whole, so that the
    // positions the index holds stay right.
    mutable std::vector<Rect> rects_;
    mutable size_t removed_ = 0;
    mutable bool indexed_ = false;
    mutable std::vector<std::vector<uint32_t>> byRow_;  // positions of the areas crossing each row (from row 1)
    mutable std::vector<uint32_t> tall_;                // positions of the areas too tall for byRow_
};

template <class F>
void MergeAreas::forEachPosition(const Rect& r, F&& f) const {
    if (!indexed_) buildIndex();
    const int last = std::min(r.r2, int(byRow_.size()));
    for (int row = std::max(r.r1, 1); row <= last; ++row)
        for (const uint32_t i : byRow_[size_t(row - 1)]) {
            const Rect& m = rects_[i];
            // An area under several rows is met once, at the first of its rows the block covers.
            if (m.r1 != 0 && row == std::max(m.r1, r.r1) && m.intersects(r)) f(i);
        }
    for (const uint32_t i : tall_)
        if (rects_[i].r1 != 0 && rects_[i].intersects(r)) f(i);
}

template <class F>
void MergeAreas::forEachIntersecting(const Rect& r, F&& f) const {
    forEachPosition(r, [&](uint32_t i) { f(rects_[i]); });
}

template <class P>
void MergeAreas::removeIntersecting(const Rect& r, P&& pred) {
    forEachPosition(r, [&](uint32_t i) {
        if (!pred(rects_[i])) return;
        rects_[i].r1 = 0;
        ++removed_;
    });
}

}  // namespace xl
