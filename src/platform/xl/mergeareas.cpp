// A sheet's merged areas in the order they were made, with an index by tiles to find the ones a cell or a new area
// touches. Merging cells (what the prints call) is in worksheet.cpp and range.cpp.
#include "mergeareas.h"

#include <algorithm>

namespace xl {

void MergeAreas::compact() const {
    if (removed_ == 0) return;
    std::erase_if(rects_, [](const Rect& m) { return m.r1 == 0; });
    removed_ = 0;
    indexed_ = false;
}

const std::vector<Rect>& MergeAreas::list() const {
    compact();
    return rects_;
}

std::vector<Rect>& MergeAreas::edit() {
    compact();
    indexed_ = false;
    return rects_;
}

void MergeAreas::indexOne(uint32_t at) const {
    const Rect& m = rects_[at];
    if (tile(m.r2) - tile(m.r1) >= kTileSpan || tile(m.c2) - tile(m.c1) >= kTileSpan) {
        large_.push_back(at);
        return;
    }
    for (int tr = tile(m.r1); tr <= tile(m.r2); ++tr)
        for (int tc = tile(m.c1); tc <= tile(m.c2); ++tc) byTile_[tileKey(tr, tc)].push_back(at);
}

void MergeAreas::buildIndex() const {
    compact();
    byTile_.clear();
    large_.clear();
    for (uint32_t i = 0; i < rects_.size(); ++i) indexOne(i);
    indexed_ = true;
}

void MergeAreas::add(const Rect& r) {
    rects_.push_back(r);
    if (indexed_) indexOne(uint32_t(rects_.size() - 1));
}

const Rect* MergeAreas::at(int row, int column) const {
    const Rect* found = nullptr;
    forEachPosition({row, column, row, column}, [&](uint32_t i) { found = &rects_[i]; });
    return found;
}

}  // namespace xl
