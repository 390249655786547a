/*
 * Reads the game's command line against a table of options, each row holding its name, the name of
 * its value, its help and a function that sets a field of CommandLine or prints to out.
 * readCommandLine walks the words once: each is matched against the table first, then against the
 * toolkit's passed-on options, which it skips, and anything else is refused. After the walk it
 * refuses options that do not go together. A refusal returns a fresh CommandLine with status 2,
 * dropping whatever was already set; --help and --version set status 0, which ends the walk.
 */
#include "program/command_line.h"

#include "program/replay_vocabulary.h"
#include "text/shown.h"

#include <array>
#include <ostream>
#include <set>
#include <span>
#include <string>
#include <string_view>

namespace orvanta {

namespace {

// One option of the game: add a row here (and a field to CommandLine) for another.
struct GameOption {
    std::string_view name;
    std::string_view value; // the value's name in the usage, or empty for none
    std::string_view help;
    // Called once the word is accepted, with an empty string for an option that takes no value.
    void (*apply)(CommandLine& line, const std::string& value, std::ostream& out);
};

// Declared ahead so the table's --help row can point at it, and readCommandLine can know --help by
// comparing this function pointer.
void printUsage(CommandLine& line, const std::string&, std::ostream& out);

// clang-format off
constexpr std::array gameOptions{
    GameOption{"--help", "", "show this help and exit", printUsage},
    GameOption{"--version", "", "show the version and exit",
               [](CommandLine& line, const std::string&, std::ostream& out) {
                   out << "orvanta " << programVersion() << '\n';
                   // A status set here stops readCommandLine's walk after this word.
                   line.exitStatus = 0;
               }},
    GameOption{"--record", "FILE", "write the game to FILE as it is played",
               [](CommandLine& line, const std::string& file, std::ostream&) {
                   line.record = file;
               }},
    GameOption{"--replay", "FILE", "show the game recorded in FILE (Escape stops it); FILE\n"
               "                      may be a kept game: best, best:N, last or last:N",
               [](CommandLine& line, const std::string& file, std::ostream&) {
                   line.replay = file;
               }},
    GameOption{"--games", "", "list the kept games, best first, and exit",
               [](CommandLine& line, const std::string&, std::ostream&) {
                   line.listGames = true;
               }},
    GameOption{"--json", "", "with --games: list them as JSON",
               [](CommandLine& line, const std::string&, std::ostream&) { line.json = true; }},
    GameOption{"--no-keep", "", "do not keep this game among the kept games",
               [](CommandLine& line, const std::string&, std::ostream&) { line.keep = false; }},
    GameOption{"--all-monitors", "", "let the ball fly over every monitor, not the primary\n"
               "                      one alone (the hoop and the board stay on it)",
               [](CommandLine& line, const std::string&, std::ostream&) {
                   line.allMonitors = true;
               }},
};
// clang-format on

void printUsage(CommandLine& line, const std::string&, std::ostream& out)
{
    out << "usage: orvanta [OPTION]...\n"
           "Knock a basketball about the desktop and drop it through the hoop.\n\n";
    for (const GameOption& option : gameOptions) {
        std::string left = std::string(option.name);
        if (!option.value.empty())
            left += " " + std::string(option.value);
        // Pads the name column to 20 characters, or a single space when it is longer: "--replay
        // FILE" is 13 characters, so 7 spaces follow it.
        out << "  " << left << std::string(left.size() < 20 ? 20 - left.size() : 1, ' ')
            << option.help << '\n';
    }
    line.exitStatus = 0;
}

// An option's name without its dashes, or empty.
std::string_view undashed(std::string_view arg)
{
    // "--platform" and "-platform" both give "platform"; a word without a dash, or a lone "--",
    // gives empty.
    if (arg.starts_with("--"))
        arg.remove_prefix(2);
    else if (arg.starts_with("-"))
        arg.remove_prefix(1);
    else
        return {};
    return arg;
}

bool among(std::string_view name, std::span<const std::string_view> names)
{
    for (std::string_view known : names)
        if (name == known)
            return true;
    return false;
}

CommandLine refuse(const std::string& message, std::ostream& err)
{
    err << "orvanta: " << message << "\nTry 'orvanta --help' for more information.\n";
    // A default CommandLine, so any option read before the refusal is dropped and only the status
    // 2 remains.
    CommandLine refused;
    refused.exitStatus = 2;
    return refused;
}

// An argument as a message quotes it: never a flood of bytes, nor bytes the terminal obeys.
std::string quoted(std::string_view arg) { return "'" + text::shown(arg, 40) + "'"; }

} // namespace

OptionWord splitOptionWord(std::string_view word)
{
    // Only a word that starts with "--" and holds '=' is split, at the first '=': "--record=a=b"
    // gives "--record" and "a=b", while "-x=1" stays whole.
    const std::size_t equals = word.find('=');
    if (!word.starts_with("--") || equals == std::string_view::npos)
        return {word, std::nullopt};
    return {word.substr(0, equals), word.substr(equals + 1)};
}

CommandLine readCommandLine(int argc, char* argv[], const PassedOnOptions& passedOn,
                            std::ostream& out, std::ostream& err)
{
    CommandLine line;
    std::set<std::string_view> seen;
    // The loop ends as soon as an option sets a status, so "--help --bogus" prints the usage and
    // exits 0 without refusing "--bogus".
    for (int i = 1; i < argc && !line.exitStatus; ++i) {
        const std::string_view arg = argv[i];
        const OptionWord word = splitOptionWord(arg);
        const GameOption* option = nullptr;
        for (const GameOption& candidate : gameOptions)
            if (word.name == candidate.name)
                option = &candidate;
        if (option) {
            const std::string name(option->name);
            std::string value;
            if (option->value.empty() && word.value)
                return refuse(name + " takes no value", err);
            if (!option->value.empty()) {
                // An empty value is refused in either form, "--record=" or "--record" followed by
                // an empty word, as is a valued option that is the last word.
                if (word.value ? word.value->empty() : i + 1 >= argc || !*argv[i + 1])
                    return refuse(name + " needs a value", err);
                // Only valued options are checked for repeats; a flag such as --json given twice
                // simply applies again.
                if (seen.contains(option->name))
                    return refuse(name + " given twice", err);
                // The separate form takes the next word whatever it is, so "--record --help"
                // records to a file named "--help".
                value = word.value ? std::string(*word.value) : argv[++i];
            }
            seen.insert(option->name);
            option->apply(line, value, out);
            // The toolkit's usage line is added only after the game's own usage, recognised by its
            // apply function.
            if (option->apply == printUsage && !passedOn.usage.empty())
                out << '\n' << passedOn.usage << '\n'; // the toolkit's options close the usage
            continue;
        }
        const std::string_view name = undashed(arg);
        // A toolkit option with a value skips its next word unchecked; an empty next word is
        // accepted here, unlike for the game's own options.
        if (among(name, passedOn.withValue)) {
            if (i + 1 >= argc)
                return refuse("-" + std::string(name) + " needs a value", err);
            ++i;
            continue;
        }
        if (among(name, passedOn.flags))
            continue;
        if (!arg.starts_with("-"))
            return refuse("the game takes no arguments, not " + quoted(arg), err);
        return refuse("unknown option " + quoted(arg), err);
    }
    // After --help or --version no combination is checked.
    if (line.exitStatus)
        return line;
    if (!line.record.empty() && !line.replay.empty())
        return refuse("--record and --replay do not go together", err);
    if (line.json && !line.listGames)
        return refuse("--json goes only with --games", err);
    // --games only lists, so any option that shapes a game, --no-keep included, is refused with
    // it; --json alone is allowed.
    if (line.listGames &&
        (!line.record.empty() || !line.replay.empty() || !line.keep || line.allMonitors))
        return refuse("--games lists the kept games and takes no other option", err);
    if (line.allMonitors && !line.replay.empty())
        return refuse("--all-monitors and --replay do not go together: a replay plays on the "
                      "monitors it was recorded on",
                      err);
    return line;
}

} // namespace orvanta
