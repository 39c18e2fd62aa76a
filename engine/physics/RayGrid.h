// A flat grid over the x-z extents of a static collider's pieces, for short rays (a wheel's).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace engine::physics_detail {

// Each cell lists the pieces whose x-z box touches it, in piece order, so a walk is deterministic.
// A piece spanning several cells is listed in each: a query may meet it more than once.
class RayGrid {
public:
    // A query covering more cells than this is not the grid's to answer.
    static constexpr int kMaxQueryCells = 16;
    // The x-z extent of the queries the cells are sized for, world units.
    static constexpr float kQueryExtent = 0.25f;
    // A piece covering more cells than this is not listed in them.
    static constexpr int kBigPiece = 64;

    // Boxes (x0, z0, x1, z1) per piece, four floats each.
    void Build(const std::vector<float>& boxes) {
        Build(boxes, [](std::size_t, float, float, float, float) { return true; });
    }
    // The same, listing piece i in a cell of its box only where reaches(i, x0, z0, x1, z1) says
    // it may reach that cell's x-z rectangle (a sliver triangle's box covers cells it never
    // touches). It must answer true wherever a ray could hit the piece. The cells are sized for
    // queries about `queryExtent` across.
    template <class R>
    void Build(const std::vector<float>& boxes, R&& reaches, float queryExtent = kQueryExtent) {
        cells_.clear();
        items_.clear();
        big_.clear();
        rowAt_.clear();
        rowLo_.clear();
        rowHi_.clear();
        const std::size_t n = boxes.size() / 4;
        nx_ = nz_ = 0;
        if (n == 0) return;
        float x0 = boxes[0], z0 = boxes[1], x1 = boxes[2], z1 = boxes[3];
        for (std::size_t i = 1; i < n; ++i) {
            x0 = std::min(x0, boxes[4 * i]);
            z0 = std::min(z0, boxes[4 * i + 1]);
            x1 = std::max(x1, boxes[4 * i + 2]);
            z1 = std::max(z1, boxes[4 * i + 3]);
        }
        // Cells about as wide as the typical piece (a road's triangles lie along a strip,
        // so the area over the count would make cells that hold dozens).
        const float w = std::max(x1 - x0, 1e-3f), d = std::max(z1 - z0, 1e-3f);
        std::vector<float> extents(n);
        for (std::size_t i = 0; i < n; ++i)
            extents[i] = std::max(boxes[4 * i + 2] - boxes[4 * i], boxes[4 * i + 3] - boxes[4 * i + 1]);
        std::nth_element(extents.begin(), extents.begin() + static_cast<std::ptrdiff_t>(n / 2), extents.end());
        // Of a few sizes from the median piece down (long thin triangles across a road want cells
        // finer than their length), the one whose occupied cells list the fewest pieces each.
        const float median = extents[n / 2];
        x0_ = x0;
        z0_ = z0;
        float bestCell = 0.0f;
        double bestLoad = 0.0;
        std::vector<bool> used;  // a bit a cell: at the finest trial there may be a million
        // At most 4096 cells a side and about a million in all (4 MB of lists).
        const float floor = std::max({0.5f, w / 4096.0f, d / 4096.0f, std::sqrt(w * d / float(1 << 20))});
        for (float f : {1.0f, 0.5f, 0.25f, 0.125f}) {
            const float cell = std::max(median * f, floor);
            if (cell == bestCell) continue;
            Shape(cell, w, d);
            used.assign(static_cast<std::size_t>(nx_) * static_cast<std::size_t>(nz_), false);
            double listed = 0.0, occupied = 0.0;
            for (std::size_t i = 0; i < n; ++i) {
                int a, b, c, e;
                Range(boxes[4 * i], boxes[4 * i + 1], boxes[4 * i + 2], boxes[4 * i + 3], a, b, c, e);
                const int covered = (b - a + 1) * (e - c + 1);
                if (covered > kBigPiece) continue;
                listed += covered;
                for (int j = c; j <= e; ++j)
                    for (int k = a; k <= b; ++k) {
                        if (!Reaches(reaches, i, k, j)) {
                            listed -= 1.0;
                            continue;
                        }
                        const std::size_t at = Index(k, j);
                        occupied += used[at] ? 0.0 : 1.0;
                        used[at] = true;
                    }
            }
            // Pieces too big for the cells are met by every query: they count in full.
            double big = 0.0;
            for (std::size_t i = 0; i < n; ++i) {
                int a, b, c, e;
                Range(boxes[4 * i], boxes[4 * i + 1], boxes[4 * i + 2], boxes[4 * i + 3], a, b, c, e);
                big += (b - a + 1) * (e - c + 1) > kBigPiece ? 1.0 : 0.0;
            }
            // A query a quarter unit across (a wheel's ray, slightly tilted) meets more cells,
            // and the same pieces again in each, the finer they are.
            const double spill = 1.0 + queryExtent / cell;
            const double load = ((occupied > 0.0 ? listed / occupied : 0.0) + big) * spill * spill;
            if (bestCell == 0.0f || load < bestLoad) bestCell = cell, bestLoad = load;
        }
        // The trial's marks go before the lists are made.
        std::vector<bool>().swap(used);
        Shape(bestCell, w, d);
        // Each row keeps offsets only from its first listed cell to its last: a road's strip
        // crosses a small part of its bounds. The rows' spans first, then a counting pass, then
        // the lists (one allocation each). A piece over many cells (a ground plane under a fine
        // road) is kept aside and met by every query instead.
        big_.clear();
        std::vector<char> isBig(n, 0);
        rowLo_.assign(static_cast<std::size_t>(nz_), nx_);
        rowHi_.assign(static_cast<std::size_t>(nz_), -1);
        for (std::size_t i = 0; i < n; ++i) {
            int a, b, c, e;
            Range(boxes[4 * i], boxes[4 * i + 1], boxes[4 * i + 2], boxes[4 * i + 3], a, b, c, e);
            if ((b - a + 1) * (e - c + 1) > kBigPiece) {
                isBig[i] = 1;
                big_.push_back(static_cast<std::uint32_t>(i));
                continue;
            }
            for (int j = c; j <= e; ++j)
                for (int k = a; k <= b; ++k)
                    if (Reaches(reaches, i, k, j)) {
                        rowLo_[static_cast<std::size_t>(j)] = std::min(rowLo_[static_cast<std::size_t>(j)], k);
                        rowHi_[static_cast<std::size_t>(j)] = std::max(rowHi_[static_cast<std::size_t>(j)], k);
                    }
        }
        rowAt_.assign(static_cast<std::size_t>(nz_), 0);
        std::uint32_t slots = 0;
        for (std::size_t j = 0; j < rowAt_.size(); ++j) {
            rowAt_[j] = slots;
            if (rowHi_[j] >= rowLo_[j]) slots += static_cast<std::uint32_t>(rowHi_[j] - rowLo_[j] + 1);
        }
        cells_.assign(static_cast<std::size_t>(slots) + 1, 0);
        for (std::size_t i = 0; i < n; ++i) {
            if (isBig[i]) continue;
            int a, b, c, e;
            Range(boxes[4 * i], boxes[4 * i + 1], boxes[4 * i + 2], boxes[4 * i + 3], a, b, c, e);
            for (int j = c; j <= e; ++j)
                for (int k = a; k <= b; ++k)
                    if (Reaches(reaches, i, k, j)) ++cells_[Slot(k, j) + 1];
        }
        for (std::size_t i = 1; i < cells_.size(); ++i) cells_[i] += cells_[i - 1];
        items_.resize(cells_.back());
        // Filled from each cell's end, the pieces taken last to first, so each cell's list is in
        // piece order and cells_[c + 1] ends up at cell c's start; shifted down one, the offsets are
        // the starts again (no second table of fill positions).
        for (std::size_t i = n; i-- > 0;) {
            if (isBig[i]) continue;
            int a, b, c, e;
            Range(boxes[4 * i], boxes[4 * i + 1], boxes[4 * i + 2], boxes[4 * i + 3], a, b, c, e);
            for (int j = c; j <= e; ++j)
                for (int k = a; k <= b; ++k)
                    if (Reaches(reaches, i, k, j)) items_[--cells_[Slot(k, j) + 1]] = static_cast<std::uint32_t>(i);
        }
        std::copy(cells_.begin() + 1, cells_.end(), cells_.begin());
        cells_.back() = static_cast<std::uint32_t>(items_.size());
    }

    bool empty() const { return nx_ == 0; }

    // Calls f(piece) for every piece listed in the cells the x-z box touches; false (and no calls)
    // for an empty grid or a box over more than `maxCells` cells.
    template <class F>
    bool Visit(float x0, float z0, float x1, float z1, F&& f, int maxCells = kMaxQueryCells) const {
        if (nx_ == 0) return false;
        int a, b, c, e;
        const bool inside = Range(x0, z0, x1, z1, a, b, c, e);
        if (inside && (b - a + 1) * (e - c + 1) > maxCells) return false;
        for (std::uint32_t i : big_) f(i);
        if (!inside) return true;  // beyond the grid: only the big pieces may reach
        for (int j = c; j <= e; ++j) {
            const std::size_t row = static_cast<std::size_t>(j);
            const int lo = std::max(a, rowLo_[row]), hi = std::min(b, rowHi_[row]);
            if (lo > hi) continue;
            // The row's cells lie side by side: one run of the lists from the first to the last.
            const std::uint32_t end = cells_[Slot(hi, j) + 1];
            for (std::uint32_t i = cells_[Slot(lo, j)]; i < end; ++i) f(items_[i]);
        }
        return true;
    }

private:
    // Whether piece i may reach cell (x, z), asked with the cell's rectangle widened by a hundredth
    // of a cell each way: a query's cells come from rounded coordinates.
    template <class R>
    bool Reaches(R& reaches, std::size_t i, int x, int z) const {
        const float cell = 1.0f / inv_, margin = 0.01f * cell;
        const float cx0 = x0_ + static_cast<float>(x) * cell, cz0 = z0_ + static_cast<float>(z) * cell;
        return reaches(i, cx0 - margin, cz0 - margin, cx0 + cell + margin, cz0 + cell + margin);
    }
    void Shape(float cell, float w, float d) {
        inv_ = 1.0f / cell;
        nx_ = std::clamp(static_cast<int>(w * inv_) + 1, 1, 4097);
        nz_ = std::clamp(static_cast<int>(d * inv_) + 1, 1, 4097);
    }
    std::size_t Index(int x, int z) const { return static_cast<std::size_t>(z) * static_cast<std::size_t>(nx_) + static_cast<std::size_t>(x); }
    // Where cell (x, z) of a row's span lies in cells_.
    std::size_t Slot(int x, int z) const {
        const std::size_t row = static_cast<std::size_t>(z);
        return static_cast<std::size_t>(rowAt_[row]) + static_cast<std::size_t>(x - rowLo_[row]);
    }
    // The cells a box covers, clamped to the grid; false when it lies outside.
    bool Range(float x0, float z0, float x1, float z1, int& a, int& b, int& c, int& e) const {
        const float fx0 = (x0 - x0_) * inv_, fx1 = (x1 - x0_) * inv_;
        const float fz0 = (z0 - z0_) * inv_, fz1 = (z1 - z0_) * inv_;
        if (!(fx1 >= 0.0f && fz1 >= 0.0f && fx0 < static_cast<float>(nx_) && fz0 < static_cast<float>(nz_))) {
            a = b = c = e = 0;
            return false;
        }
        a = std::max(0, static_cast<int>(fx0));
        b = std::min(nx_ - 1, static_cast<int>(fx1));
        c = std::max(0, static_cast<int>(fz0));
        e = std::min(nz_ - 1, static_cast<int>(fz1));
        return true;
    }

    float x0_ = 0, z0_ = 0, inv_ = 1;
    int nx_ = 0, nz_ = 0;
    std::vector<std::uint32_t> cells_;  // per row, its span's offsets into items_; then the end
    std::vector<std::uint32_t> rowAt_;  // per row, where its span starts in cells_
    std::vector<int> rowLo_, rowHi_;    // per row, its first and last listed cell (hi < lo: none)
    std::vector<std::uint32_t> items_;
    std::vector<std::uint32_t> big_;  // pieces met by every query
};

}  // namespace engine::physics_detail
