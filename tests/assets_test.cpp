// Checks the committed pictures in assets/ against what the game relies on:
// sizes, the ball sprite's exact colour-keyed shape, and the basic looks of
// the icons and arrows.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#ifndef ORVANTA_ASSETS_DIR
#error "ORVANTA_ASSETS_DIR must name the assets folder"
#endif

namespace {

// Paths are relative to the compile-time assets folder; a missing file yields a null QImage, which
// the tests check with isNull().
QImage load(const char *name)
{
    return QImage(QStringLiteral(ORVANTA_ASSETS_DIR "/") + QString::fromLatin1(name));
}

// The sprite's colour key; qRgb sets alpha to 255, so pixel equality also requires an opaque
// pixel.
const QRgb kMagenta = qRgb(255, 0, 255);
const QRgb kWhite = qRgb(255, 255, 255);

// Number of pixels for which `want` is true reachable from the seeds through
// 4-neighbours that also satisfy it.
template <typename Pred>
int floodCount(const QImage &img, std::vector<std::array<int, 2>> stack, Pred want)
{
    // One flag per pixel, so each pixel is counted at most once even though neighbours are pushed
    // several times.
    std::vector<char> seen(size_t(img.width()) * size_t(img.height()), 0);
    int n = 0;
    while (!stack.empty()) {
        const auto [x, y] = stack.back();
        stack.pop_back();
        // Seeds and neighbours off the image are dropped here, so callers may pass border
        // coordinates freely.
        if (x < 0 || y < 0 || x >= img.width() || y >= img.height())
            continue;
        char &s = seen[size_t(y) * size_t(img.width()) + size_t(x)];
        if (s || !want(img.pixel(x, y)))
            continue;
        s = 1;
        ++n;
        stack.push_back({x + 1, y});
        stack.push_back({x - 1, y});
        stack.push_back({x, y + 1});
        stack.push_back({x, y - 1});
    }
    return n;
}

// Each file's exact pixel size and whether it has an alpha channel: the icons do, the window
// pictures do not.
TEST(Assets, EveryPictureHasItsSizeAndAlpha)
{
    const struct {
        const char *name;
        int w, h;
        bool alpha;
    } cases[] = {
        {"ball.png", 64, 63, false},       {"ball-white.png", 64, 64, false},
        {"icon-16.png", 16, 16, true},     {"icon-24.png", 24, 24, true},
        {"icon-32.png", 32, 32, true},     {"icon-48.png", 48, 48, true},
        {"icon-64.png", 64, 64, true},     {"icon-256.png", 256, 256, true},
        {"arrow-dark.png", 31, 36, false}, {"arrow-bright.png", 31, 36, false},
        {"hoop-back.png", 110, 92, false}, {"wood.png", 277, 86, false},
        {"loading.png", 402, 281, false},  {"white.png", 676, 430, false},
        {"info-16.png", 16, 16, true},     {"info-32.png", 32, 32, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage img = load(c.name);
        // ASSERT stops this case before width() and height() are read from an image that failed to
        // load.
        ASSERT_FALSE(img.isNull());
        EXPECT_EQ(img.width(), c.w);
        EXPECT_EQ(img.height(), c.h);
        EXPECT_EQ(img.hasAlphaChannel(), c.alpha);
    }
}

TEST(Assets, BallIsOneSolidDiscOnMagenta)
{
    const QImage ball = load("ball.png");
    // The loops below index a fixed 64 by 63 grid, so a wrong size stops the test here.
    ASSERT_EQ(ball.size(), QSize(64, 63));

    int magenta = 0;
    // Starting values lie outside any coordinate of this image, so the first non-magenta pixel
    // replaces them.
    int minX = 99, maxX = -1, minY = 99, maxY = -1;
    std::array<int, 2> inside{-1, -1};
    for (int y = 0; y < ball.height(); ++y)
        for (int x = 0; x < ball.width(); ++x) {
            const QRgb p = ball.pixel(x, y);
            if (p == kMagenta) {
                ++magenta;
                continue;
            }
            // No colour the key test could mistake for the background.
            const int dist =
                std::abs(qRed(p) - 255) + std::abs(qGreen(p)) + std::abs(qBlue(p) - 255);
            // Summed channel distance from pure magenta must exceed 24: (255, 25, 255) scores 25
            // and passes, while (250, 10, 250) scores 20 and fails.
            EXPECT_GT(dist, 24) << "near-magenta at " << x << "," << y;
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
            // Ends as the last ball pixel scanned; it seeds the connectivity flood below.
            inside = {x, y};
        }
    // A fixed count for this sprite; any change to its outline changes it.
    EXPECT_EQ(magenta, 991);
    EXPECT_EQ(minX, 0);
    EXPECT_EQ(maxX, 62);
    EXPECT_EQ(minY, 0);
    EXPECT_EQ(maxY, 61);
    // The bounds checks above leave row 62 and column 63 empty; these loops confirm both are pure
    // key colour.
    for (int x = 0; x < 64; ++x)
        EXPECT_EQ(ball.pixel(x, 62), kMagenta) << "last row, x=" << x;
    for (int y = 0; y < 63; ++y)
        EXPECT_EQ(ball.pixel(63, y), kMagenta) << "last column, y=" << y;

    // Seeds from every edge pixel, so the flood through magenta reaches each background pixel
    // connected to the outside.
    std::vector<std::array<int, 2>> border;
    for (int x = 0; x < 64; ++x)
        border.push_back({x, 0}), border.push_back({x, 62});
    for (int y = 0; y < 63; ++y)
        border.push_back({0, y}), border.push_back({63, y});
    const auto isKey = [](QRgb p) { return p == kMagenta; };
    const auto isBall = [](QRgb p) { return p != kMagenta; };
    // Equal only if no magenta pocket is enclosed by the ball.
    EXPECT_EQ(floodCount(ball, border, isKey), magenta) << "magenta hole inside the ball";
    // There are 64*63 = 4032 pixels in all; every non-magenta one must be reachable from a single
    // ball pixel.
    EXPECT_EQ(floodCount(ball, {inside}, isBall), 64 * 63 - magenta) << "ball is not one piece";
}

TEST(Assets, WhiteBallIsTheSameBallOnWhite)
{
    const QImage ball = load("ball.png");
    const QImage white = load("ball-white.png");
    ASSERT_EQ(white.size(), QSize(64, 64));
    ASSERT_EQ(ball.size(), QSize(64, 63));
    int differing = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Row 63 does not exist in ball.png and magenta pixels are background, so in the white
            // copy both must be pure white.
            const QRgb want = (y < 63 && ball.pixel(x, y) != kMagenta) ? ball.pixel(x, y) : kWhite;
            differing += white.pixel(x, y) != want;
        }
    EXPECT_EQ(differing, 0);
}

// Each picture the windows draw ships at twice its size too. Its colours are the 1x
// picture's, sampled finer: blown down again it is close to the 1x one. The ball's outline
// is exactly the 1x one doubled, since its window's shape is the 1x region at the device
// scale: every pixel inside that shape must be ball, and no pixel outside it.
TEST(Assets, DoubleSizePicturesMatchTheirOnes)
{
    // The 2x file is found by inserting "@2x" before ".png".
    for (const char *name : {"ball", "ball-white", "arrow-dark", "arrow-bright", "hoop-back",
                             "wood", "loading", "white"}) {
        SCOPED_TRACE(name);
        const QImage one = load(qPrintable(QString::fromLatin1(name) + ".png"));
        const QImage two = load(qPrintable(QString::fromLatin1(name) + "@2x.png"));
        ASSERT_FALSE(two.isNull());
        // Exactly double in both directions, for example 64 by 63 becomes 128 by 126.
        ASSERT_EQ(two.size(), one.size() * 2);
        EXPECT_EQ(two.hasAlphaChannel(), one.hasAlphaChannel());
        // Scaled smoothly back to the 1x size so the two can be compared pixel by pixel.
        const QImage down = two.scaled(one.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        long difference = 0;
        for (int y = 0; y < one.height(); ++y)
            for (int x = 0; x < one.width(); ++x) {
                const QRgb a = one.pixel(x, y), b = down.pixel(x, y);
                difference += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                              std::abs(qBlue(a) - qBlue(b));
            }
        // Mean summed RGB difference, truncated by integer division; a pixel off by 13 in each
        // channel contributes 39, just under the limit.
        EXPECT_LT(difference / (one.width() * one.height()), 40) << "mean difference per pixel";
    }
    const QImage ball = load("ball.png");
    const QImage big = load("ball@2x.png");
    int outlineDiffers = 0;
    for (int y = 0; y < big.height(); ++y)
        for (int x = 0; x < big.width(); ++x)
            outlineDiffers +=
                (big.pixel(x, y) == kMagenta) != (ball.pixel(x / 2, y / 2) == kMagenta);
    EXPECT_EQ(outlineDiffers, 0);
}

TEST(Assets, RoundPicturesHaveClearCornersAndSolidMiddles)
{
    const char *names[] = {"icon-16.png", "icon-24.png",  "icon-32.png", "icon-48.png",
                           "icon-64.png", "icon-256.png", "info-16.png", "info-32.png"};
    for (const char *name : names) {
        SCOPED_TRACE(name);
        const QImage img = load(name);
        ASSERT_FALSE(img.isNull());
        ASSERT_EQ(img.width(), img.height());
        // For a 16 px icon, e is 15 and m is 8, so the middle probes are (8,8), (7,7), (4,8) and
        // (8,4).
        const int e = img.width() - 1, m = img.width() / 2;
        for (const auto &[x, y] : {std::array{0, 0}, {e, 0}, {0, e}, {e, e}})
            EXPECT_EQ(qAlpha(img.pixel(x, y)), 0) << "corner " << x << "," << y;
        for (const auto &[x, y] : {std::array{m, m}, {m - 1, m - 1}, {m / 2, m}, {m, m / 2}})
            EXPECT_EQ(qAlpha(img.pixel(x, y)), 255) << "middle " << x << "," << y;
    }

    // The info sign keeps to the classic 16-colour palette: nothing blended.
    const std::array<QRgb, 16> palette = {
        qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
        qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
        qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
        qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
    };
    for (const char *name : {"info-16.png", "info-32.png"}) {
        SCOPED_TRACE(name);
        // Converted so that indexed or other stored formats are all read as plain ARGB values.
        const QImage img = load(name).convertToFormat(QImage::Format_ARGB32);
        int white = 0, navy = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb p = img.pixel(x, y);
                if (qAlpha(p) == 0)
                    continue;
                // Any partial alpha counts as blending and stops this image.
                ASSERT_EQ(qAlpha(p), 255) << x << "," << y;
                const QRgb rgb = p | 0xff000000u;
                EXPECT_NE(std::find(palette.begin(), palette.end(), rgb), palette.end())
                    << x << "," << y;
                white += rgb == kWhite;
                navy += rgb == qRgb(0, 0, 128);
            }
        // Navy must outnumber white, and some white must be present.
        EXPECT_GT(navy, white) << "the disc should be mostly navy around a white letter";
        EXPECT_GT(white, 0);
    }
}

// The plain pictures must match their colour in every pixel; the arrows are held to three colours,
// a closed outline, mirror symmetry and a shape that is widest below the top row.
TEST(Assets, PlainAndArrowPicturesUseTheirColours)
{
    // Pictures that are a single flat colour.
    const struct {
        const char *name;
        QRgb colour;
    } plain[] = {{"hoop-back.png", qRgb(0, 0, 0)}, {"white.png", kWhite}};
    for (const auto &c : plain) {
        SCOPED_TRACE(c.name);
        const QImage img = load(c.name);
        ASSERT_FALSE(img.isNull());
        int other = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                other += img.pixel(x, y) != c.colour;
        EXPECT_EQ(other, 0);
    }

    // Arrows: black-outlined fill on white, mirror-symmetric, pointing down
    // (the widest row lies below the narrower shaft, the tip at the bottom).
    const struct {
        const char *name;
        QRgb fill;
    } arrows[] = {{"arrow-dark.png", qRgb(128, 0, 0)}, {"arrow-bright.png", qRgb(255, 0, 0)}};
    for (const auto &c : arrows) {
        SCOPED_TRACE(c.name);
        const QImage img = load(c.name);
        ASSERT_EQ(img.size(), QSize(31, 36));
        int fill = 0;
        std::vector<int> width(size_t(img.height()), 0);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb p = img.pixel(x, y);
                // Only white ground, black outline or the arrow's own fill are allowed.
                EXPECT_TRUE(p == kWhite || p == qRgb(0, 0, 0) || p == c.fill) << x << "," << y;
                // Mirrors across the vertical centre: for width 31, x = 0 pairs with x = 30.
                EXPECT_EQ(p, img.pixel(img.width() - 1 - x, y)) << x << "," << y;
                fill += p == c.fill;
                // Counts outline and fill together, giving the arrow's width in each row.
                width[size_t(y)] += p != kWhite;
                // Fill never touches the white ground: the outline is closed.
                if (p == c.fill) {
                    for (const auto &[dx, dy] : {std::array{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                        EXPECT_NE(img.pixel(x + dx, y + dy), kWhite) << x << "," << y;
                    }
                }
            }
        // At least 201 fill pixels, so a nearly empty outline fails.
        EXPECT_GT(fill, 200);
        // max_element gives the first widest row; it must be wider than both the top and the
        // bottom row and must not be row 0, and the bottom row must hold part of the arrow.
        const auto widest = std::max_element(width.begin(), width.end()) - width.begin();
        EXPECT_GT(width[size_t(widest)], width[0]);
        EXPECT_GT(width[size_t(widest)], width.back());
        EXPECT_GT(widest, 0);
        EXPECT_GT(width.back(), 0);
    }
}

// The Windows program's icon: each size once, 32 bits a pixel, the bitmaps bottom-up with
// the mask set exactly where the picture is clear, the 256 px image the PNG itself, and the
// pixels those of the PNGs the game ships.
TEST(Assets, WindowsIconHoldsEverySizeWithTheGamesPixels)
{
    // Read as raw bytes because the test checks the file layout itself, not a decoded image.
    QFile file(QStringLiteral(ORVANTA_ASSETS_DIR "/orvanta.ico"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray ico = file.readAll();
    // Reads a little-endian unsigned number of 1 to 4 bytes starting at the given offset.
    const auto number = [&](qsizetype at, int bytes) {
        uint32_t value = 0;
        for (int i = 0; i < bytes; ++i)
            value |= uint32_t(uint8_t(ico.at(at + i))) << (8 * i);
        return value;
    };
    const int sides[] = {16, 24, 32, 48, 64, 128, 256};
    // A 6-byte header plus a 16-byte directory entry per size: 6 + 16 * 7 = 118 bytes at least.
    ASSERT_GE(ico.size(), 6 + 16 * qsizetype(std::size(sides)));
    // The type field at offset 2 must be 1, and the count at offset 4 must equal the number of
    // sizes.
    EXPECT_EQ(number(2, 2), 1u) << "an icon, not a cursor";
    ASSERT_EQ(number(4, 2), std::size(sides));
    for (size_t i = 0; i < std::size(sides); ++i) {
        const int side = sides[i];
        SCOPED_TRACE(side);
        // Entries must appear in the order of sides, since entry i is checked against sides[i].
        const qsizetype entry = 6 + 16 * qsizetype(i);
        EXPECT_EQ(number(entry, 1), uint32_t(side % 256)) << "0 stands for 256";
        // The entry's bits-per-pixel field must be 32.
        EXPECT_EQ(number(entry + 6, 2), 32u);
        // The byte count sits at entry + 8 and the offset at entry + 12; the size check below
        // catches an image running past the file's end.
        const QByteArray image = ico.mid(number(entry + 12, 4), number(entry + 8, 4));
        ASSERT_EQ(image.size(), qsizetype(number(entry + 8, 4)));
        // The largest image must be the shipped PNG file, byte for byte.
        if (side == 256) {
            QFile shipped(QStringLiteral(ORVANTA_ASSETS_DIR "/icon-256.png"));
            ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
            EXPECT_EQ(image, shipped.readAll());
            continue;
        }
        // A null png makes the check below skip the pixel match, so that size is held only to the
        // mask rule and the counts.
        const QImage png = load(qPrintable(QStringLiteral("icon-%1.png").arg(side))); // 128: none
        // Mask rows are padded to 32 bits: for 24 px this gives 4 bytes, for 48 px it gives 8.
        const int maskStride = (side + 31) / 32 * 4;
        // A 40-byte header, 4 bytes a pixel, then the mask; for 16 px that is 40 + (64 + 4) * 16 =
        // 1128 bytes.
        ASSERT_EQ(image.size(), 40 + (4 * side + maskStride) * side);
        const auto at = [&](qsizetype offset) { return uint8_t(image.at(offset)); };
        int clear = 0, opaque = 0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                // Rows are stored bottom-up, so image row y lies at stored row side - 1 - y; each
                // pixel's bytes run blue, green, red, alpha.
                const qsizetype pixel = 40 + (qsizetype(side - 1 - y) * side + x) * 4;
                const QRgb colour = qRgba(at(pixel + 2), at(pixel + 1), at(pixel), at(pixel + 3));
                const qsizetype maskByte =
                    40 + 4 * side * side + (side - 1 - y) * maskStride + x / 8;
                // The leftmost pixel of each byte is its high bit: x = 9 reads byte 1, bit 0x40.
                const bool masked = at(maskByte) & (0x80 >> (x % 8));
                // A mask bit must be set exactly where the colour's alpha is 0.
                EXPECT_EQ(masked, qAlpha(colour) == 0) << x << "," << y;
                if (!png.isNull()) {
                    ASSERT_EQ(colour, png.pixel(x, y)) << x << "," << y;
                }
                clear += qAlpha(colour) == 0;
                opaque += qAlpha(colour) == 255;
            }
        // For 16 px, more than 25 pixels must be clear and more than 128 fully opaque.
        EXPECT_GT(clear, side * side / 10) << "the corners are clear";
        EXPECT_GT(opaque, side * side / 2) << "the ball is solid";
    }
}

} // namespace
