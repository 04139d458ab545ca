#include "redrawdamage.h"

#include <algorithm>
#include <cstring>

namespace {

// Changes are found in columns of this many pixels; a little more than what changed may be
// reported, never less.
constexpr int chunkPixels = 8;
// Changed columns closer than this many chunks are reported as one rectangle.
constexpr int mergeGapChunks = 2;

const QRgb *rowOf(const QImage &image, int y)
{
    return reinterpret_cast<const QRgb *>(image.constScanLine(y));
}

QRgb *rowOf(QImage &image, int y)
{
    return reinterpret_cast<QRgb *>(image.scanLine(y));
}

std::size_t bytesOf(int pixels)
{
    return static_cast<std::size_t>(pixels) * sizeof(QRgb);
}

// Whether any of the pixels [from, to) differs from ground; whole chunks in a loop the
// compiler can vectorise.
inline bool anyDifferent(const QRgb *row, const QRgb *old, int from, int to)
{
    QRgb difference = 0;
    if (to - from == chunkPixels) {
        for (int i = 0; i < chunkPixels; ++i)
            difference |= row[from + i] ^ old[from + i];
    } else {
        for (int x = from; x < to; ++x)
            difference |= row[x] ^ old[x];
    }
    return difference != 0;
}

// The first pixel in [0, limit) that is not ground, or limit.
int firstInk(const QRgb *row, const QRgb *ground, int limit)
{
    int x = 0;
    while (x < limit) {
        const int to = std::min(x + chunkPixels, limit);
        if (anyDifferent(row, ground, x, to)) {
            while (row[x] == ground[x])
                ++x;
            return x;
        }
        x = to;
    }
    return limit;
}

// The last pixel in (limit, width) that is not ground, or limit.
int lastInk(const QRgb *row, const QRgb *ground, int width, int limit)
{
    int x = width;
    while (x > limit + 1) {
        const int from = std::max(x - chunkPixels, limit + 1);
        if (anyDifferent(row, ground, from, x)) {
            --x;
            while (row[x] == ground[x])
                --x;
            return x;
        }
        x = from;
    }
    return limit;
}

} // namespace

void RedrawDamage::invalidate()
{
    m_known = false;
}

void RedrawDamage::clear(QImage &image, QRgb ground)
{
    if (!m_known || ground != m_ground || (!m_ink.isNull() && !image.rect().contains(m_ink))) {
        image.fill(ground);
        m_ground = ground;
        m_wholeImage = true;
        m_saved = QRect();
        return;
    }
    m_wholeImage = false;
    m_saved = m_ink;
    const int width = m_saved.width();
    m_savedPixels.resize(static_cast<std::size_t>(width)
                         * static_cast<std::size_t>(m_saved.height()));
    QRgb *saved = m_savedPixels.data();
    for (int y = m_saved.top(); y <= m_saved.bottom(); ++y, saved += width) {
        QRgb *row = rowOf(image, y) + m_saved.left();
        std::memcpy(saved, row, bytesOf(width));
        std::fill(row, row + width, ground);
    }
}

QRect RedrawDamage::findInk(const QImage &image) const
{
    const int width = image.width();
    if (m_groundRow.size() != static_cast<std::size_t>(width)
        || (width > 0 && m_groundRow.front() != m_ground))
        m_groundRow.assign(static_cast<std::size_t>(width), m_ground);
    int top = -1;
    int bottom = -1;
    int left = width;
    int right = -1;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *row = rowOf(image, y);
        if (std::memcmp(row, m_groundRow.data(), bytesOf(width)) == 0)
            continue;
        if (top < 0)
            top = y;
        bottom = y;
        // Only the parts outside what is known to be ink already need looking at.
        left = firstInk(row, m_groundRow.data(), left);
        right = lastInk(row, m_groundRow.data(), width, right);
    }
    if (top < 0)
        return {};
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// Whether pixels [from, to) of an area row (the area starting at column areaLeft) are what
// they were before clear(): the kept ink inside the old ink's columns, ground elsewhere.
bool RedrawDamage::sameAsBefore(const QRgb *row, const QRgb *saved, int areaLeft,
                                const QRect &oldInk, int from, int to) const
{
    int x = from;
    if (saved != nullptr) {
        const int inkFrom = std::clamp(oldInk.left() - areaLeft, from, to);
        const int inkTo = std::clamp(oldInk.right() + 1 - areaLeft, from, to);
        if (inkFrom < inkTo) {
            if (std::memcmp(row + from, m_groundRow.data(), bytesOf(inkFrom - from)) != 0)
                return false;
            if (std::memcmp(row + inkFrom, saved + (inkFrom + areaLeft - oldInk.left()),
                            bytesOf(inkTo - inkFrom))
                != 0)
                return false;
            x = inkTo;
        }
    }
    return std::memcmp(row + x, m_groundRow.data(), bytesOf(to - x)) == 0;
}

QRegion RedrawDamage::changed(const QImage &image)
{
    const QRect newInk = findInk(image);
    const QRect oldInk = m_saved;
    m_ink = newInk;
    m_known = true;
    if (m_wholeImage) {
        m_wholeImage = false;
        return QRegion(image.rect());
    }

    const QRect area = oldInk.united(newInk);
    if (area.isEmpty())
        return {};

    const int width = area.width();
    const int chunks = (width + chunkPixels - 1) / chunkPixels;
    m_oldRow.assign(static_cast<std::size_t>(width), m_ground);
    m_chunkTop.assign(static_cast<std::size_t>(chunks), -1);
    m_chunkBottom.assign(static_cast<std::size_t>(chunks), -1);

    for (int y = area.top(); y <= area.bottom(); ++y) {
        const QRgb *row = rowOf(image, y) + area.left();
        const QRgb *saved = nullptr;
        if (y >= oldInk.top() && y <= oldInk.bottom()) {
            saved = m_savedPixels.data()
                    + static_cast<std::size_t>(y - oldInk.top())
                              * static_cast<std::size_t>(oldInk.width());
        }
        if (sameAsBefore(row, saved, area.left(), oldInk, 0, width))
            continue;
        // A row that changed: against its old picture, which columns differ. Outside the
        // old ink's columns m_oldRow holds ground throughout.
        const QRgb *old = m_groundRow.data();
        if (saved != nullptr) {
            std::memcpy(m_oldRow.data() + (oldInk.left() - area.left()), saved,
                        bytesOf(oldInk.width()));
            old = m_oldRow.data();
        }
        for (int chunk = 0; chunk < chunks; ++chunk) {
            const int from = chunk * chunkPixels;
            if (!anyDifferent(row, old, from, std::min(from + chunkPixels, width)))
                continue;
            const auto c = static_cast<std::size_t>(chunk);
            if (m_chunkTop[c] < 0)
                m_chunkTop[c] = y;
            m_chunkBottom[c] = y;
        }
    }

    QRegion region;
    int chunk = 0;
    while (chunk < chunks) {
        if (m_chunkTop[static_cast<std::size_t>(chunk)] < 0) {
            ++chunk;
            continue;
        }
        const int first = chunk;
        int last = chunk;
        int top = m_chunkTop[static_cast<std::size_t>(chunk)];
        int bottom = m_chunkBottom[static_cast<std::size_t>(chunk)];
        for (int next = chunk + 1; next < chunks && next - last <= mergeGapChunks; ++next) {
            const auto n = static_cast<std::size_t>(next);
            if (m_chunkTop[n] < 0)
                continue;
            last = next;
            top = std::min(top, m_chunkTop[n]);
            bottom = std::max(bottom, m_chunkBottom[n]);
        }
        const int left = area.left() + first * chunkPixels;
        const int right = std::min(area.right(), area.left() + (last + 1) * chunkPixels - 1);
        region += QRect(QPoint(left, top), QPoint(right, bottom));
        chunk = last + 1;
    }
    return region;
}
