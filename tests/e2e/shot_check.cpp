// Holds screenshots of the top rows of the screen, pixel by pixel, against the places
// that a headless trace gives the ball: each must show the ball of one of them, cut at the
// top edge as the game has it, on the desktop's background, or no ball at all where the game
// has it wholly above the screen. Prints how many screenshots showed which, and names each
// that showed a ball the game never had.
// usage: shot_check <ball picture> <trace> <screenshot>...

#include <QColor>
#include <QFile>
#include <QImage>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <tuple>
#include <vector>

namespace {

constexpr QRgb key = qRgb(255, 0, 255); // the ball picture's see-through colour

struct Place {
    int x, y;
    bool operator==(const Place&) const = default;
};

std::vector<Place> placesOf(const QString& trace)
{
    QFile file(trace);
    std::vector<Place> places;
    if (!file.open(QIODevice::ReadOnly))
        return places;
    const QRegularExpression at(QStringLiteral("\"x\":(-?\\d+),\"y\":(-?\\d+)"));
    for (const auto& match : at.globalMatch(QString::fromUtf8(file.readAll()))) {
        const Place place{match.captured(1).toInt(), match.captured(2).toInt()};
        if (places.empty() || !(places.back() == place))
            places.push_back(place);
    }
    return places;
}

// What lies under the ball: each pixel's colour in most of the shots, in which the ball
// stands elsewhere or nowhere. A desktop's background need not be plain (mutter draws a
// gradient).
QImage backgroundOf(const std::vector<QImage>& shots)
{
    QImage background(shots.front().size(), QImage::Format_RGB32);
    std::map<QRgb, int> counts;
    for (int y = 0; y < background.height(); ++y) {
        for (int x = 0; x < background.width(); ++x) {
            counts.clear();
            for (const QImage& shot : shots)
                ++counts[shot.pixel(x, y)];
            const auto most =
                std::max_element(counts.begin(), counts.end(),
                                 [](const auto& a, const auto& b) { return a.second < b.second; });
            background.setPixel(x, y, most->first);
        }
    }
    return background;
}

// Whether two colours are one: a compositor that dithers its background (mutter's gradient)
// may paint a part it repaints a level off.
bool alike(QRgb a, QRgb b)
{
    constexpr int levels = 2;
    return std::abs(qRed(a) - qRed(b)) <= levels && std::abs(qGreen(a) - qGreen(b)) <= levels &&
           std::abs(qBlue(a) - qBlue(b)) <= levels;
}

// The pixels where the shot differs from the background.
int differences(const QImage& shot, const QImage& background)
{
    int count = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            count += !alike(shot.pixel(x, y), background.pixel(x, y));
    return count;
}

// Whether the shot is the background with the ball at `place` (cut at the shot's edges)
// and nothing else: `othersSeen` pixels differ from the background.
bool shows(const QImage& shot, const QImage& background, const QImage& ball, Place place,
           int othersSeen)
{
    int ballPixels = 0;
    for (int j = 0; j < ball.height(); ++j) {
        for (int i = 0; i < ball.width(); ++i) {
            const QRgb colour = ball.pixel(i, j);
            const QPoint at(place.x + i, place.y + j);
            if (colour == key || !shot.rect().contains(at))
                continue;
            if (!alike(shot.pixel(at), colour))
                return false;
            if (!alike(shot.pixel(at), background.pixel(at)))
                ++ballPixels;
        }
    }
    return ballPixels == othersSeen;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: shot_check <ball picture> <trace> <screenshot>...\n");
        return 2;
    }
    const QImage ball =
        QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
    const std::vector<Place> places = placesOf(QString::fromLocal8Bit(argv[2]));
    if (ball.isNull() || places.empty()) {
        std::fprintf(stderr, "shot_check: cannot read the ball picture or the trace\n");
        return 2;
    }
    std::vector<QImage> shots;
    for (int n = 3; n < argc; ++n) {
        shots.push_back(
            QImage(QString::fromLocal8Bit(argv[n])).convertToFormat(QImage::Format_RGB32));
        if (shots.back().isNull() || shots.back().size() != shots.front().size()) {
            std::fprintf(stderr, "shot_check: cannot read %s, or its size is not the first's\n",
                         argv[n]);
            return 2;
        }
    }
    const QImage background = backgroundOf(shots);
    int had = 0, none = 0, never = 0;
    for (std::size_t n = 0; n < shots.size(); ++n) {
        const int notBackground = differences(shots[n], background);
        if (notBackground == 0) {
            ++none;
            continue;
        }
        bool found = false;
        for (const Place& place : places)
            if ((found = shows(shots[n], background, ball, place, notBackground)))
                break;
        if (found) {
            ++had;
        } else {
            ++never;
            std::printf("a ball the game never had: %s\n", argv[n + 3]);
        }
    }
    std::printf("%d screenshots: %d show a ball the game had, %d no ball, %d a ball it never had\n",
                argc - 3, had, none, never);
    return never == 0 ? 0 : 1;
}
