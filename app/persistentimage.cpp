/*
 * Keeps a drawn picture between redraws and tells which parts of it a redraw changed. Only a band
 * of rows holds valid pixels; rows outside it stand for the plain ground colour, whatever their
 * memory contains, and paint and toImage supply that colour themselves. A full redraw saves and
 * erases the old ink (the bounds of what differs from the ground), lets the caller draw, then
 * finds the new ink and compares it with the saved pixels. A partial redraw clears a given region
 * and reports that same region without comparing. Each begin call is to be followed by endRedraw
 * before the next one.
 */
#include "persistentimage.h"

#include <QPainter>

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

constexpr QImage::Format imageFormat = QImage::Format_RGB32;
// Changes are found in columns of this many pixels; a little more than what changed may be
// reported, never less.
constexpr int chunkPixels = 8;
// Changed columns closer than this many chunks are reported as one rectangle.
constexpr int mergeGapChunks = 2;

std::size_t bytesOf(int pixels)
{
    return static_cast<std::size_t>(pixels) * sizeof(QRgb);
}

// Whether any of the pixels [from, to) differs between the rows; whole chunks in a loop the
// compiler can vectorise.
inline bool anyDifferent(const QRgb *row, const QRgb *old, int from, int to)
{
    // All 32 bits are compared, the unused top byte included, so a pixel counts as ground only
    // when it equals the ground value exactly.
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

// The first pixel in [from, limit) that differs from ground, or limit.
int firstInk(const QRgb *row, const QRgb *ground, int from, int limit)
{
    for (int x = from; x < limit;) {
        const int to = std::min(x + chunkPixels, limit);
        if (anyDifferent(row, ground, x, to)) {
            // Needs no bound: the chunk is known to hold a differing pixel.
            while (row[x] == ground[x])
                ++x;
            return x;
        }
        x = to;
    }
    return limit;
}

// The last pixel in (limit, to) that differs from ground, or limit.
int lastInk(const QRgb *row, const QRgb *ground, int to, int limit)
{
    // Walks leftwards with x one past the pixels still to be looked at. With limit 10 and to 30 it
    // tests [22, 30), [14, 22) and [11, 14), then returns 10.
    for (int x = to; x > limit + 1;) {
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

// The image calls this when the last copy sharing the pixels goes. The pair carries the length,
// which munmap needs besides the address.
void unmapMemory(void *info)
{
    const auto *mapping = static_cast<const std::pair<void *, std::size_t> *>(info);
    munmap(mapping->first, mapping->second);
    delete mapping;
}

} // namespace

PersistentImage::PersistentImage() = default;

PersistentImage::~PersistentImage() = default;

// Both band rows are inclusive, and a bottom above the top means that no row is valid.
QRect PersistentImage::band() const
{
    if (m_bandBottom < m_bandTop)
        return {};
    return QRect(0, m_bandTop, m_image.width(), m_bandBottom - m_bandTop + 1);
}

void PersistentImage::allocate(const QSize &size)
{
    // Cleared first, so an empty size or a failed mapping leaves a null image.
    m_image = QImage();
    if (size.isEmpty())
        return;
    // Fresh anonymous pages read as zero and cost no memory until written: rows outside the
    // band stay that way.
    const std::size_t bytes = bytesOf(size.width()) * static_cast<std::size_t>(size.height());
    void *memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return;
    m_image = QImage(static_cast<uchar *>(memory), size.width(), size.height(),
                     static_cast<qsizetype>(bytesOf(size.width())), imageFormat, unmapMemory,
                     new std::pair<void *, std::size_t>(memory, bytes));
}

void PersistentImage::resize(const QSize &size)
{
    if (size == m_image.size())
        return;
    // A shared copy, which keeps the old mapping alive while allocate replaces m_image.
    const QImage old = m_image;
    // Taken before allocate, since band() uses the current image's width.
    const QRect oldBand = band();
    allocate(size);
    m_bandTop = 0;
    m_bandBottom = -1;
    const QRect kept = oldBand.intersected(rect());
    if (!kept.isEmpty()) {
        // Gives the kept rows the ground colour over their full new width, so when an image grows
        // from 100 to 150 pixels the 50 new columns are valid before the old ones are copied in.
        coverRows(kept.top(), kept.bottom());
        const int width = std::min(old.width(), m_image.width());
        for (int y = kept.top(); y <= kept.bottom(); ++y)
            std::memcpy(m_image.scanLine(y), old.constScanLine(y), bytesOf(width));
    }
    m_ink = m_ink.intersected(rect());
    // The saved pixels belong to the old picture and must not be compared with the new one.
    m_saved = QRect();
    m_reportWhole = true;
}

// Touches no pixels: emptying the band is enough, as coverRows fills rows with the new colour when
// they enter it again. What was drawn is forgotten and has to be drawn anew.
void PersistentImage::setGround(QRgb ground)
{
    if (ground == m_ground)
        return;
    m_ground = ground;
    m_bandTop = 0;
    m_bandBottom = -1;
    m_ink = QRect();
    m_saved = QRect();
    m_reportWhole = true;
}

const QRgb *PersistentImage::groundRow(int width) const
{
    // The whole row holds one colour, so its first pixel tells whether it is out of date. The
    // pointer returned holds until a later call has to refill the row.
    if (m_groundRow.size() < static_cast<std::size_t>(width)
        || (!m_groundRow.empty() && m_groundRow.front() != m_ground))
        m_groundRow.assign(static_cast<std::size_t>(std::max(width, m_image.width())), m_ground);
    return m_groundRow.data();
}

void PersistentImage::fillRows(int top, int bottom)
{
    const int width = m_image.width();
    for (int y = top; y <= bottom; ++y) {
        auto *row = reinterpret_cast<QRgb *>(m_image.scanLine(y));
        std::fill(row, row + width, m_ground);
    }
}

// Widens the band to hold rows [top, bottom]; rows new to it get the ground colour.
void PersistentImage::coverRows(int top, int bottom)
{
    if (m_bandBottom < m_bandTop) {
        fillRows(top, bottom);
        m_bandTop = top;
        m_bandBottom = bottom;
        return;
    }
    // The band stays one unbroken range, so rows in a gap are filled too: a band of 10 to 20 asked
    // to cover 40 to 50 fills 21 to 50.
    if (top < m_bandTop) {
        fillRows(top, m_bandTop - 1);
        m_bandTop = top;
    }
    if (bottom > m_bandBottom) {
        fillRows(m_bandBottom + 1, bottom);
        m_bandBottom = bottom;
    }
}

// Starts a full redraw, in which everything is drawn again. The caller must draw inside area,
// because endRedraw looks for new ink only there.
HDC PersistentImage::beginRedraw(const QRect &area)
{
    m_saved = m_ink;
    if (!m_saved.isEmpty()) {
        const int width = m_saved.width();
        const std::size_t needed
                = static_cast<std::size_t>(width) * static_cast<std::size_t>(m_saved.height());
        // Room for some growth, so that a slightly larger text does not reallocate every time.
        if (m_savedPixels.capacity() < needed)
            m_savedPixels.reserve(needed + needed / 2);
        // Saved rows are packed without padding, so row y starts at (y - top) * width;
        // changedSince relies on this.
        m_savedPixels.resize(needed);
        QRgb *saved = m_savedPixels.data();
        for (int y = m_saved.top(); y <= m_saved.bottom(); ++y, saved += width) {
            QRgb *row = reinterpret_cast<QRgb *>(m_image.scanLine(y)) + m_saved.left();
            std::memcpy(saved, row, bytesOf(width));
            std::fill(row, row + width, m_ground);
        }
    }
    m_ink = QRect();
    m_area = area.intersected(rect());
    if (!m_area.isEmpty())
        coverRows(m_area.top(), m_area.bottom());
    return &m_image;
}

// Leaves the picture outside clear as it is and saves no old pixels. Drawing must stay inside
// clear, as nothing beyond it is reported.
HDC PersistentImage::beginPartialRedraw(const QRegion &clear)
{
    m_partial = true;
    m_cleared = clear.intersected(rect());
    const QRect bounds = m_cleared.boundingRect();
    if (!bounds.isEmpty())
        coverRows(bounds.top(), bounds.bottom());
    // Goes through the region's own rectangles rather than its bounds, so that pixels lying
    // between them survive.
    for (const QRect &part : m_cleared) {
        for (int y = part.top(); y <= part.bottom(); ++y) {
            QRgb *row = reinterpret_cast<QRgb *>(m_image.scanLine(y)) + part.left();
            std::fill(row, row + part.width(), m_ground);
        }
    }
    // What is left of the old ink, and the new, lie within these bounds.
    m_ink = m_ink.united(bounds);
    return &m_image;
}

QRegion PersistentImage::endRedraw()
{
    if (m_partial) {
        m_partial = false;
        return std::exchange(m_cleared, QRegion());
    }
    const QRect oldInk = m_saved;
    // Runs even when the whole picture will be reported, since the next redraw saves and erases by
    // m_ink.
    m_ink = findInk(m_area);
    m_saved = QRect();
    if (m_reportWhole) {
        m_reportWhole = false;
        return QRegion(rect());
    }
    return changedSince(oldInk, m_ink);
}

QRect PersistentImage::findInk(const QRect &area) const
{
    if (area.isEmpty())
        return {};
    const QRgb *ground = groundRow(m_image.width());
    int top = -1;
    int bottom = -1;
    // The bounds start inside out, so the first row with ink sets both. If that row has a single
    // inked pixel at column 20, the search from the right gets 20 as its limit and returns it.
    int left = area.right() + 1;
    int right = area.left() - 1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(m_image.constScanLine(y));
        const int first = firstInk(row, ground, area.left(), area.right() + 1);
        if (first > area.right())
            continue;
        if (top < 0)
            top = y;
        bottom = y;
        left = std::min(left, first);
        // Only what lies beyond the ink known so far needs looking at.
        right = lastInk(row, ground, area.right() + 1, std::max(right, first));
    }
    if (top < 0)
        return {};
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// Whether pixels [from, to) of an area row (the area starting at column areaLeft) are what
// they were before the redraw: the kept ink inside the old ink's columns, ground elsewhere.
bool PersistentImage::sameAsBefore(const QRgb *row, const QRgb *saved, int areaLeft,
                                   const QRect &oldInk, int from, int to) const
{
    const QRgb *ground = groundRow(to - from);
    int x = from;
    if (saved != nullptr) {
        // Turns the old ink's columns into positions in the row: with areaLeft 10 and old ink in
        // columns 30 to 49 they are 20 and 40. Pixels before 20 and from 40 on must then be
        // ground.
        const int inkFrom = std::clamp(oldInk.left() - areaLeft, from, to);
        const int inkTo = std::clamp(oldInk.right() + 1 - areaLeft, from, to);
        if (inkFrom < inkTo) {
            if (std::memcmp(row + from, ground, bytesOf(inkFrom - from)) != 0)
                return false;
            if (std::memcmp(row + inkFrom, saved + (inkFrom + areaLeft - oldInk.left()),
                            bytesOf(inkTo - inkFrom))
                != 0)
                return false;
            x = inkTo;
        }
    }
    return std::memcmp(row + x, ground, bytesOf(to - x)) == 0;
}

QRegion PersistentImage::changedSince(const QRect &oldInk, const QRect &newInk)
{
    // Outside both inks the picture was ground and still is, so only their union needs comparing.
    const QRect area = oldInk.united(newInk);
    if (area.isEmpty())
        return {};

    const int width = area.width();
    // Rounded up: a width of 20 makes 3 chunks, the last one 4 pixels wide.
    const int chunks = (width + chunkPixels - 1) / chunkPixels;
    m_oldRow.assign(static_cast<std::size_t>(width), m_ground);
    // Each chunk column records its first and last changed row; -1 means none.
    m_chunkTop.assign(static_cast<std::size_t>(chunks), -1);
    m_chunkBottom.assign(static_cast<std::size_t>(chunks), -1);

    for (int y = area.top(); y <= area.bottom(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(m_image.constScanLine(y)) + area.left();
        const QRgb *saved = nullptr;
        if (y >= oldInk.top() && y <= oldInk.bottom()) {
            saved = m_savedPixels.data()
                    + static_cast<std::size_t>(y - oldInk.top())
                              * static_cast<std::size_t>(oldInk.width());
        }
        if (sameAsBefore(row, saved, area.left(), oldInk, 0, width))
            continue;
        // A row that changed: against its old picture, which columns differ. Outside the old
        // ink's columns m_oldRow holds ground throughout.
        const QRgb *old = groundRow(width);
        if (saved != nullptr) {
            // Each such row overwrites the same columns, so the ground on either side needs no
            // restoring.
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
        // The gap is counted from the last changed chunk, which moves along as chunks join.
        // Changed chunks 3 and 5 become one rectangle; 3 and 6 stay apart.
        for (int next = chunk + 1; next < chunks && next - last <= mergeGapChunks; ++next) {
            const auto n = static_cast<std::size_t>(next);
            if (m_chunkTop[n] < 0)
                continue;
            last = next;
            top = std::min(top, m_chunkTop[n]);
            bottom = std::max(bottom, m_chunkBottom[n]);
        }
        const int left = area.left() + first * chunkPixels;
        // The last chunk may be cut short: with the area starting at 0 and 20 wide, chunk 2 would
        // end at 23 and is held to 19.
        const int right = std::min(area.right(), area.left() + (last + 1) * chunkPixels - 1);
        region += QRect(QPoint(left, top), QPoint(right, bottom));
        chunk = last + 1;
    }
    return region;
}

void PersistentImage::paint(QPainter &painter, const QRect &rect) const
{
    const QRect target = rect.intersected(this->rect());
    if (target.isEmpty())
        return;
    // Only these rows may be read from the image; those above and below are filled with the ground
    // colour, as their memory may hold zeros or an earlier colour.
    const QRect rows = band().intersected(target);
    const QColor ground = QColor::fromRgb(m_ground);
    if (rows.isEmpty()) {
        painter.fillRect(target, ground);
        return;
    }
    if (rows.top() > target.top())
        painter.fillRect(
                QRect(target.left(), target.top(), target.width(), rows.top() - target.top()),
                ground);
    painter.drawImage(rows, m_image, rows);
    if (rows.bottom() < target.bottom())
        painter.fillRect(QRect(target.left(), rows.bottom() + 1, target.width(),
                               target.bottom() - rows.bottom()),
                         ground);
}

// Makes a separate copy with every row valid, which later redraws do not alter.
QImage PersistentImage::toImage() const
{
    QImage picture(size(), imageFormat);
    if (picture.isNull())
        return picture;
    picture.fill(m_ground);
    const QRect rows = band();
    for (int y = rows.top(); y <= rows.bottom() && !rows.isEmpty(); ++y)
        std::memcpy(picture.scanLine(y), m_image.constScanLine(y), bytesOf(m_image.width()));
    return picture;
}
