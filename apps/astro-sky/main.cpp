// astro-sky: the sky now for an observer, an ephemeris of one body, or the events of a
// span of days, as text, CSV or JSON. The program reads options, calls the sky library
// and formats; the astronomy is all in the library.
#include "apps/astro-sky/eclipses_job.h"
#include "apps/astro-sky/jobs.h"
#include "apps/astro-sky/minor_bodies.h"
#include "apps/astro-sky/satellites_job.h"
#include "apps/astro-sky/settings.h"
#include "apps/astro-sky/stop.h"

#include <skyview/output.h>
#include <skyview/records.h>
#include <skyview/text_encoding.h>

#include <CLI/CLI.hpp>
#include <sky/closest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using namespace Astro;

// The help's closing notes, with the built-in observer as the library gives it.
std::string footer()
{
    // The numbers come from default_observer(), so the help follows the library's defaults. The
    // library holds angles in radians, and they are turned into degrees for printing.
    const observer o = default_observer();
    char place[160];
    std::snprintf(place, sizeof place, "(%.4f N, %.4f E, %.0f m, %.0f hPa, %.0f C)", rad_to_deg(o.latitude),
                  rad_to_deg(o.longitude), o.height, o.pressure, o.temperature);
    // The first literal is made a std::string because two char pointers cannot be added with +;
    // the rest then appends to it.
    return std::string(
               "Instants are ISO 8601: YYYY-MM-DDTHH:MM[:SS[.fff]], the clock time of --tz, or with Z or\n"
               "an offset such as +01:00; a day alone means its 00:00. A clock time the zone skips is\n"
               "refused; one it shows twice is read as the first, with a note. Days up to 1582-10-04 are\n"
               "in the Julian calendar, from 1582-10-15 in the Gregorian one, as the library's Date; the\n"
               "days between do not exist.\n"
               "Longitudes are east positive. Numbers are decimal (no hexadecimal, inf or nan).\n"
               "--place takes the principal locations of the time-zone database (its zone1970.tab and\n"
               "zone.tab, under $TZDIR or /usr/share/zoneinfo): a zone's main city by its name or its\n"
               "zone's, in any case, spaces for underscores (Sydney, new york, America/New_York);\n"
               "--lat, --lon and --tz override what it sets. Without --tz the zone is that of --place,\n"
               "else that of the principal location nearest the observer, never the machine's; the\n"
               "header says which and how far away. The nearest city can lie across a border or a\n"
               "zone line (Suwalki in Poland is nearer Vilnius than Warsaw): give --tz there.\n"
               "Without options the observer is Vienna ") +
           place +
           "\nand the instant is now. Exit status: 0 done, 1 the output could not be written,\n"
           "2 a bad option.";
}

// The options of one (sub)command, read as text; each help line shows the expected form.
class text_options {
public:
    // The name includes its dashes and does three jobs: CLI11 parses by it, values_ is keyed by
    // it, and expected_form() finds the form of the value by it.
    struct option {
        const char* name;
        const char* type; // as the help shows the value
        const char* what;
    };
    // CLI11 keeps a reference to each values_ entry and writes to it during parsing, so this
    // object must still exist when parse() runs. A copy would not receive the values, since CLI11
    // stays bound to the strings of the first object.
    text_options(CLI::App& app, std::initializer_list<option> options) : app_(app)
    {
        // operator[] creates the empty entry that add_option binds to. Later insertions do not
        // move it, as the nodes of a std::map stay where they are.
        for (const option& o : options)
            app_.add_option(o.name, values_[o.name], std::string(o.what) + ": " + expected_form(o.name))
                ->type_name(o.type);
    }
    // The options given, empty text included.
    void collect(option_text& into) const
    {
        // values_ has an entry for every declared option, given or not, so only count() tells an
        // absent option from one given as empty text. Absent ones stay out of the result. Call
        // this after parse().
        for (const auto& [name, value] : values_)
            if (app_.count(name) > 0) into[name] = value;
    }

private:
    // Held by reference: the command must outlive this object, because collect() asks it for the
    // counts.
    CLI::App& app_;
    std::map<std::string, std::string> values_;
};

// A subcommand that also takes the options of the program, wherever they stand.
CLI::App* subcommand(CLI::App& app, const std::string& name, const std::string& what)
{
    // Fallthrough hands an option the subcommand does not know to its parent, so --lat may also
    // stand after the job's name. With extras allowed, CLI11 leaves unknown words in remaining()
    // instead of throwing, and run() reports them with a suggestion.
    CLI::App* sub = app.add_subcommand(name, what);
    sub->fallthrough();
    sub->allow_extras();
    return sub;
}

// CLI11's messages name the option; say in plain words what is wrong and add the form.
std::string usage_message(const CLI::ParseError& e)
{
    // A message that does not begin with an option is returned as it is. Otherwise the name ends
    // at the first colon or space: "--lat: ..." gives "--lat".
    const std::string message = e.what();
    if (message.rfind("--", 0) != 0) return message;
    const std::string option = message.substr(0, message.find_first_of(": "));
    // The order of the tests matters, as one message can hold several of these words: one with
    // both "missing" and "required" must read as "needs a value", so "required" is tested last.
    const std::string what = message.find("missing") != std::string::npos    ? "needs a value"
                             : message.find("At Most") != std::string::npos  ? "given more than once"
                             : message.find("required") != std::string::npos ? "required"
                                                                             : message.substr(option.size());
    return option + ": " + what + ", " + expected_form(option);
}

// The most letters an unknown option may differ by from the one suggested: one in three of
// its letters after the dashes, at least one; a name further off is another word.
std::size_t suggestion_distance(const std::string& given)
{
    // For a text of dashes alone find_first_not_of gives npos, which min() turns into the full
    // length, leaving zero letters and thus a distance of 1. Examples: "--longitude" has 9 letters
    // and allows 3; "--at" has 2, which divides to 0 and is raised to 1.
    const std::size_t dashes = std::min(given.find_first_not_of('-'), given.size());
    return std::max<std::size_t>(1, (given.size() - dashes) / 3);
}

// The help of a job lists the options of the commands above it, which it takes too.
class job_help : public CLI::Formatter {
public:
    // Walks from the parent up to the program. For "satellites passes" that gives "Options of
    // satellites" and then "Options of every job"; for the program itself, which has no parent,
    // the loop does not run and only the usual footer is left.
    std::string make_footer(const CLI::App* app) const override
    {
        std::string text;
        for (const CLI::App* above = app->get_parent(); above; above = above->get_parent()) {
            // Help and version are left out, so that the groups list just the options that affect
            // a job.
            std::vector<const CLI::Option*> options = above->get_options([above](const CLI::Option* o) {
                return o != above->get_help_ptr() && o != above->get_version_ptr();
            });
            const std::string group = above->get_parent() ? "Options of " + above->get_name() : "Options of every job";
            text += make_group(group, false, options);
        }
        // The groups come after the job's own, which end with a blank line.
        if (!text.empty() && text.front() == '\n') text.erase(0, 1);
        return text + (text.empty() ? "" : "\n") + CLI::Formatter::make_footer(app);
    }
};

// The line is put together first and handed over in one write call, which bypasses stdio and its
// buffers.
void write_stderr(const std::string& text)
{
    const std::string line = "astro-sky: " + text + "\n";
    // Nothing more can be done when standard error is gone too.
    if (::write(2, line.data(), line.size()) < 0) return;
}

// Works in a fixed order: declare the options, parse, refuse leftover words, read the settings,
// run one job. Every path that returns gives 0; bad options and failed output leave as exceptions,
// which main() turns into exit statuses.
int run(int argc, char** argv, output& out)
{
    CLI::App app{"The Sun, the Moon, the planets and the bright stars for an observer: the sky now, an ephemeris, or events."};
    // A CLI11 subcommand copies the formatter and the footer of its parent when it is added, so
    // both must be set before the first subcommand below.
    app.formatter(std::make_shared<job_help>());
    app.footer(footer());
    app.set_version_flag("--version", "astro-sky " ASTRO_VERSION);
    app.allow_extras();
    text_options common(app, {
        {"--lat", "DEG", "observer latitude"},
        {"--lon", "DEG", "observer longitude"},
        {"--height", "M", "observer height"},
        {"--at", "TIME", "the instant (default now)"},
        {"--place", "NAME", "sets latitude, longitude and zone"},
        {"--tz", "ZONE", "local times in this zone (default that of the place: see below)"},
        {"--pressure", "HPA", "air pressure"},
        {"--temperature", "C", "air temperature"},
        {"--dut1", "S", "UT1-UTC from an IERS bulletin (default from the Delta T model)"},
        {"--delta-t", "S", "Delta T to use instead of the model"},
        {"--bodies", "LIST", "the bodies and stars shown (default all bodies; events: sun,moon)"},
        {"--stars", "MAG", "also every star brighter than MAG above the horizon, brightest first"},
        {"--lang", "en|de", "language of the text output (default en)"},
        {"--format", "text|csv|json", "output format (default text)"},
        {"--svg", "FILE", "also write the chart of the sky to FILE, as SVG"},
        {"--horizon", "DEG",
         "the altitude of the local horizon, + for a ridge, - for a sea horizon (default 0): rise and set follow "
         "the standard -34' plus this, whatever the pressure and height"},
    });
    // Kept apart from option_text, which holds one text per name, while this option can be given
    // several times.
    std::vector<std::string> element_files;
    app.add_option("--elements", element_files,
                   "comets and asteroids for --bodies and --body, repeatable: " + expected_form("--elements"))
        ->type_name("FILE");
    // The ephemeris, events and eclipses commands each have their own text_options, so their
    // --from and --to are separate strings although the names are the same.
    CLI::App* ephemeris = subcommand(app, "ephemeris", "one row per step for one body");
    text_options ephemeris_options(*ephemeris, {
        {"--body", "B", "the body or star"},
        {"--from", "TIME", "first instant"},
        {"--to", "TIME", "last instant"},
        {"--step", "S", "step between rows (default 1d)"},
        {"--frame", "F", "the place in the text table (default apparent)"},
    });
    // Flags have no text of their own; they join the option text further down, as empty values,
    // when set.
    bool wide = false, exact = false;
    ephemeris->add_flag("--wide", wide, "text: every column, not only those that fit 100 characters");
    ephemeris->add_flag("--exact", exact, "every row by the exact models, not through fits of the span");
    CLI::App* events = subcommand(app, "events", "rise, transit, set, twilights, Moon phases, seasons and phenomena");
    text_options events_options(*events, {{"--from", "DAY", "first local day"},
                                          {"--to", "DAY", "last local day"},
                                          {"--kinds", "LIST", "the kinds of events and phenomena (default: see astro-sky(1))"},
                                          {"--altitude", "DEG", "the line of the kind altitude"}});
    CLI::App* eclipses = subcommand(app, "eclipses", "eclipses of the Sun and the Moon, transits of Mercury and Venus");
    text_options eclipses_options(*eclipses, {
        {"--from", "TIME", "first instant"},
        {"--to", "TIME", "last instant"},
        {"--kind", "LIST", "lunar, solar, transit (default all)"},
    });
    CLI::App* tonight = subcommand(app, "tonight",
                                   "the night from civil dusk to civil dawn: what is up, when, and when it stands highest");
    satellites_command satellites(app);
    // No subcommand at all is allowed and means the sky now; two at once are refused.
    app.require_subcommand(0, 1);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        // help() passes on to the subcommand that was parsed, so "events --help" shows the help of
        // events.
        out << app.help();
        out.flush();
        return 0;
    } catch (const CLI::CallForVersion&) {
        out << app.version() << "\n";
        out.flush();
        return 0;
    } catch (const CLI::ParseError& e) {
        throw usage_error{usage_message(e)};
    }
    // Each command is asked for its own leftovers, since remaining() does not descend into
    // subcommands. Commands that were not used have none, so listing them all does no harm.
    std::vector<const CLI::App*> parsed_apps{&app, ephemeris, events, eclipses, tonight};
    for (const CLI::App* a : satellites.apps()) parsed_apps.push_back(a);
    for (const CLI::App* a : parsed_apps) {
        const std::vector<std::string> extra = a->remaining();
        if (!extra.empty()) {
            const std::string& first = extra.front();
            // A word without a leading dash cannot be a misspelt option, so it gets no suggestion.
            if (first.rfind("-", 0) != 0) throw usage_error{quote_for_message(first) + ": unexpected argument (see --help)"};
            // The closest of the options this command takes.
            std::vector<std::string> names;
            // Names come from the program and from the commands in use, because options fall
            // through to those above. An option of another job is not suggested.
            for (const CLI::App* with : parsed_apps) {
                if (with != &app && !with->parsed()) continue;
                for (const CLI::Option* o : with->get_options())
                    for (const std::string& n : o->get_lnames()) names.push_back("--" + n);
            }
            // Drops an attached value, which would count as extra letters: "--longitud=16" is
            // compared as "--longitud".
            const std::string given = first.substr(0, first.find('='));
            std::vector<std::string> near = closest_names(given, {names.begin(), names.end()}, 1);
            // The nearest name may still be far away. For a given name of 9 letters the limit is
            // 3, so a nearest name at distance 4 is dropped and the message has no suggestion.
            if (!near.empty() && name_distance(given, near.front()) > suggestion_distance(given)) near.clear();
            throw usage_error{quote_for_message(first) + ": unknown option" +
                              (near.empty() ? std::string() : "; did you mean " + near.front() + "?") + " (see --help)"};
        }
    }
    // This command keeps its own options in its members, so only the common ones pass through
    // read_settings(), under the rules of the now job.
    if (satellites.parsed()) {
        option_text text;
        common.collect(text);
        if (text.count("--horizon"))
            throw usage_error{"--horizon: not for satellites, whose passes take --min-altitude"};
        satellites.run(read_settings(job::now, text), out);
        out.flush();
        return 0;
    }
    // At most one subcommand can have been parsed, so the order of these tests does not matter.
    const job what = ephemeris->parsed()  ? job::ephemeris
                     : events->parsed()   ? job::events
                     : eclipses->parsed() ? job::eclipses
                     : tonight->parsed()  ? job::tonight
                                          : job::now;
    option_text text;
    common.collect(text);
    if (what == job::ephemeris) {
        ephemeris_options.collect(text);
        if (wide) text["--wide"] = "";
        if (exact) text["--exact"] = "";
    }
    if (what == job::events) events_options.collect(text);
    if (what == job::eclipses) eclipses_options.collect(text);
    std::vector<std::string> problems;
    // Read before the settings, which take the bodies as an argument. The problems are printed
    // before read_settings() is called, so they are seen even when it then refuses an option.
    const std::vector<minor_body> elements = read_element_files(element_files, problems);
    for (const std::string& p : problems) write_stderr(p);
    const settings s = read_settings(what, text, elements);
    for (const std::string& note : s.notes) write_stderr("note: " + note);
    // Shared state outside the settings, set before the job starts writing.
    lang::id = s.language;
    // Text for people in the encoding of their locale; JSON and CSV stay UTF-8.
    if (s.format == output_format::text)
        out.set_encoding(locale_encoding(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG")));
    // Placed after the options have been read and just before the job. main() asks stop_signal()
    // once run() has returned.
    note_stop_signals();
    switch (what) {
    case job::now: now_job(s, out); break;
    case job::ephemeris: ephemeris_job(s, out); break;
    case job::events: events_job(s, out); break;
    case job::eclipses: eclipses_job(s, out); break;
    case job::tonight: tonight_job(s, out); break;
    }
    // Sends out what is still held before main() looks for a stop signal, which may end the
    // process.
    out.flush();
    return 0;
}

} // namespace

// Turns each way run() can end into an exit status: 2 for a bad option, 1 for a chart or output
// that could not be written, and otherwise what run() returned.
int main(int argc, char** argv)
{
    // Made outside the try block, so it still exists while the handlers run.
    output out(1);
    try {
        const int status = run(argc, argv, out);
        // Checked only after a normal return, when the output has been flushed. An exception skips
        // it and its own status applies.
        if (const int signal = stop_signal()) end_by_signal(signal);
        return status;
    } catch (const usage_error& e) {
        write_stderr(e.message);
        return 2;
    } catch (const chart_error& e) {
        write_stderr("cannot write the chart to " + quote_for_message(e.path) + ": " + std::strerror(e.code));
        return 1;
    } catch (const write_error& e) {
        // A reader that has gone (| head) ends the program quietly, as the signal would.
        if (e.code == EPIPE) return 141;
        // EPIPE has already left with 141, which is 128 plus 13, the number of SIGPIPE, as a shell
        // reports a program ended by that signal.
        write_stderr(std::string("cannot write the output: ") + std::strerror(e.code));
        return 1;
    }
}
