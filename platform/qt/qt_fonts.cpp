#include "platform/qt/qt_fonts.h"

#include "platform/font_substitutions.h"

#include <QFontDatabase>
#include <QString>
#include <QStringList>
#include <map>

namespace platform {

namespace {

QString fromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Asked on every paint of a text: fontconfig answers slowly, and the answer holds for
// the run.
bool installed(const std::string& family)
{
    static std::map<std::string, bool> known;
    const auto found = known.find(family);
    if (found != known.end())
        return found->second;
    return known.emplace(family, QFontDatabase::hasFamily(QString::fromStdString(family)))
        .first->second;
}

void registerFontSubstitutions()
{
    for (const FontSubstitution& s : fontSubstitutions()) {
        const QString family = fromView(s.family);
        if (QFontDatabase::hasFamily(family))
            continue;
        // Qt tries these look-alikes, in this order, whenever the missing family is asked for.
        QFont::insertSubstitutions(family, {fromView(s.lookAlikes[0]), fromView(s.lookAlikes[1])});
    }
}

} // namespace

QFont toQFont(const Font& font)
{
    // A static local is initialised only once, so the substitutions are registered before the
    // first QFont is built and never again.
    static const bool registered = (registerFontSubstitutions(), true);
    (void)registered;
    QFont result(QString::fromStdString(font.Name));
    const FontSubstitution* substitution = fontSubstitutionFor(font.Name);
    // An installed family is given no substitution, so it keeps its own size and weight.
    const FontLook look =
        fontLook(font, substitution && !installed(font.Name) ? substitution : nullptr);
    result.setPointSizeF(look.points);
    result.setWeight(static_cast<QFont::Weight>(look.weight));
    result.setItalic(font.Italic);
    result.setUnderline(font.Underline);
    return result;
}

} // namespace platform
