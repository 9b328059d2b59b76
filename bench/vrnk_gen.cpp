// Writes a large game data folder of our own, deterministic for a given scale,
// in the game's formats (Windows-1251; most ".ltx" files with LF line ends,
// some with CR LF): nested ".ltx" files reached through "#include", sections of
// every object kind with parents and about 19 keys drawn from a few hundred key
// names, numbers written as the game writes them (".32", "2000.f"), comments
// after values, trader files, string tables and dialogs. Used by the load and
// save benchmarks. GenerateRealShapedFolder writes one shaped like real data.
#include "bench/vrnk_gen.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>
#include <algorithm>
#include <cctype>
#include <cmath>

namespace fs = std::filesystem;

namespace {

// splitmix64: small, fast and the same everywhere.
class Rng {
public:
    explicit Rng(uint64_t seed) : m_state(seed) {}
    uint64_t Next()
    {
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }
    bool Chance(int percent) { return Below(100) < percent; }
    double Uniform() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
    // Log-normal around `median`: sizes with a long tail.
    double LogNormal(double median, double sigma)
    {
        const double u = std::max(Uniform(), 1e-12), v = Uniform();
        return median * std::exp(sigma * std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * v));
    }

private:
    uint64_t m_state;
};

const char* const kClasses[] = {
    "WP_AK74", "WP_SCOPE", "AMMO", "E_VRNK", "DAMAGE", "G_F1", "ARTEFACT", "II_FOOD", "II_BOLT",
    "ZS_MFIELD", "SM_BLOOD", "AI_STL", "O_ACTOR", "DET_SIMPLE", "WEATHER", "TRADE", "MISC_OBJECT",
};
// Key names are made of a first and a second word: 24 x 20 = 480 distinct
// names, the few hundred a real folder uses across its object kinds.
const char* const kKeyFirst[] = {
    "hit", "fire", "inv", "cam", "condition", "ph", "snd", "anm", "zoom", "ammo", "k", "burn",
    "strike", "shock", "wound", "radiation", "telepatic", "chemical", "explosion", "fire_wound",
    "bleeding", "power", "satiety", "walk",
};
const char* const kKeySecond[] = {
    "power", "impulse", "distance", "speed", "dispersion", "weight", "name", "immunity", "restore",
    "mass", "factor", "inc", "dec", "max", "min", "radius", "time", "probability", "scale", "class",
};
// "Оружие", "патрон", "костюм", "описание" in Windows-1251.
const char* const kWords[] = {
    "\xCE\xF0\xF3\xE6\xE8\xE5", "\xEF\xE0\xF2\xF0\xEE\xED", "\xEA\xEE\xF1\xF2\xFE\xEC",
    "\xEE\xEF\xE8\xF1\xE0\xED\xE8\xE5",
};

std::string SectionName(int index, Rng& rng)
{
    static const char* const stems[] = {"wpn", "ammo", "outfit", "af", "zone", "npc", "mutant", "item", "grenade"};
    std::string name = std::string(stems[index % 9]) + "_" + std::to_string(index);
    int target = 12 + rng.Below(17);  // 12 to 28 characters
    while (static_cast<int>(name.size()) < target)
        name += static_cast<char>('a' + rng.Below(26));
    return name;
}

std::string Number(Rng& rng)
{
    switch (rng.Below(6)) {
    case 0: return "." + std::to_string(rng.Below(100));                   // .32
    case 1: return std::to_string(rng.Below(5000)) + ".f";                 // 2000.f
    case 2: return std::to_string(rng.Below(1000));                        // 150
    case 3: return std::to_string(rng.Below(10)) + "." + std::to_string(rng.Below(1000));
    default: return std::to_string(rng.Below(100)) + "." + std::to_string(rng.Below(100));
    }
}

std::string Value(const std::vector<std::string>& names, int upTo, Rng& rng)
{
    int r = rng.Below(20);
    if (r < 10)
        return Number(rng);
    if (r < 14)
        return Number(rng) + ", " + Number(rng) + ", " + Number(rng);
    if (r < 16)
        return upTo > 0 ? names[static_cast<size_t>(rng.Below(upTo))] : "none";
    if (r < 18)
        return std::string(kWords[rng.Below(4)]) + "_" + std::to_string(rng.Below(100));
    return std::string("\"") + kWords[rng.Below(4)] + " " + std::to_string(rng.Below(100)) + "\"";
}

class Writer {
public:
    explicit Writer(const fs::path& path, bool crlf = true) : m_end(crlf ? "\r\n" : "\n")
    {
        fs::create_directories(path.parent_path());
        m_out.open(path, std::ios::binary | std::ios::trunc);
    }
    void Line(const std::string& s)
    {
        m_out << s << m_end;
        m_bytes += s.size() + m_end.size();
    }
    uint64_t Bytes() const { return m_bytes; }
    size_t EndSize() const { return m_end.size(); }

private:
    std::ofstream m_out;
    std::string m_end;
    uint64_t m_bytes = 0;
};

// The key names one kind of object uses: a window of the whole set.
std::vector<std::string> KeyNames()
{
    std::vector<std::string> keys;
    for (const char* first : kKeyFirst)
        for (const char* second : kKeySecond)
            keys.push_back(std::string(first) + "_" + second);
    return keys;
}


// Trader files "misc\trade_N.ltx": a trader section naming a buy and a sell
// list, each of `entries` item sections and up to `spread` - 1 more.
void WriteTraderFiles(const fs::path& config, int traders, const std::vector<std::string>& names, int entries,
                      int spread, Rng& rng, TGeneratedFolder& info)
{
    for (int t = 0; t < traders; ++t) {
        Writer w(config / "misc" / ("trade_" + std::to_string(t) + ".ltx"));
        std::string buy = "trade_" + std::to_string(t) + "_buy", sell = "trade_" + std::to_string(t) + "_sell";
        w.Line("[trader]");
        w.Line("buy_condition = " + buy);
        w.Line("sell_condition = " + sell);
        for (const std::string& list : {buy, sell}) {
            w.Line("[" + list + "]");
            for (int i = 0, n = entries + (spread > 0 ? rng.Below(spread) : 0); i < n; ++i)
                w.Line(names[static_cast<size_t>(rng.Below(static_cast<int>(names.size())))] + " = 1, 0.5");
        }
        info.LtxBytes += w.Bytes();
        ++info.LtxFiles;
    }
}
}  // namespace

// The file the save benchmark changes: the same bytes in every generated folder.
const char* const kSaveTargetSection = "bench_save_target";

TGeneratedFolder GenerateGameFolder(const std::string& folder, double scale, TLineEnds ends)
{
    TGeneratedFolder info;
    info.Folder = folder;
    fs::remove_all(folder);
    const fs::path config = fs::path(folder) / "config";
    Rng rng(0x5EED0001u);

    const int fileCount = std::max(4, static_cast<int>(1000 * scale));
    const int sectionCount = std::max(40, static_cast<int>(20000 * scale));
    const std::vector<std::string> keys = KeyNames();
    const int keyCount = static_cast<int>(keys.size());
    std::vector<bool> keyUsed(keys.size(), false);
    auto crlfFile = [&](int f) { return ends == TLineEnds::AllCrLf || (ends == TLineEnds::Mixed && f % 7 == 3); };
    const int perFile = std::max(1, sectionCount / fileCount);

    // The include tree: system.ltx -> level 1 -> level 2 -> level 3 (4 deep).
    std::vector<std::vector<int>> children(static_cast<size_t>(fileCount));
    std::vector<int> depth(static_cast<size_t>(fileCount), 0);
    for (int i = 1; i < fileCount; ++i) {
        int parent = (i - 1) / 10;
        children[static_cast<size_t>(parent)].push_back(i);
        depth[static_cast<size_t>(i)] = depth[static_cast<size_t>(parent)] + 1;
    }
    auto relPath = [&](int i) -> std::string {
        if (i == 0)
            return "system.ltx";
        return "d" + std::to_string(depth[static_cast<size_t>(i)]) + "/g" + std::to_string(i % 7) + "/f" +
               std::to_string(i) + ".ltx";
    };

    std::vector<std::string> names;
    names.reserve(static_cast<size_t>(sectionCount));
    int next = 0;
    for (int f = 0; f < fileCount; ++f) {
        Writer w(config / relPath(f), crlfFile(f));
        info.CrLfFiles += crlfFile(f);
        if (f == 0)
            w.Line("; generated game data");
        for (int child : children[static_cast<size_t>(f)]) {
            // Includes name files relative to the including file, with "\" and other letter case.
            std::string rel = relPath(child);
            std::string ownDir = f == 0 ? "" : relPath(f).substr(0, relPath(f).rfind('/') + 1);
            std::string fromHere = rel;
            if (!ownDir.empty())
                fromHere = "../../" + rel;
            for (char& c : fromHere)
                if (c == '/')
                    c = '\\';
            if (child % 3 == 0)
                for (char& c : fromHere)
                    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            w.Line("#include \"" + fromHere + "\"");
        }
        if (f == 0) {
            w.Line("#include \"bench\\save_target.ltx\"");
            w.Line("");
            w.Line("[dialogs]");
            w.Line("files = dialogs_gen");
            w.Line("[profiles]");
            w.Line("files = characters_gen");
            w.Line("");
        }
        int count = f == fileCount - 1 ? sectionCount - next : perFile;
        for (int s = 0; s < count && next < sectionCount; ++s, ++next) {
            std::string name = SectionName(next, rng);
            std::string header = "[" + name + "]";
            if (next > 10 && rng.Chance(70)) {
                header += ":" + names[static_cast<size_t>(rng.Below(next))];
                if (rng.Chance(40))
                    header += ", " + names[static_cast<size_t>(rng.Below(next))];
            }
            if (rng.Chance(20))
                header += " ; " + std::string(kWords[rng.Below(4)]);
            w.Line(header);
            if (next % 5 == 0 || next < 40)
                w.Line("class = " + std::string(kClasses[next % 17]));
            // About 19 keys, from the window of the key names of this kind of object.
            int params = 15 + rng.Below(13);
            const int window = 96, base = (next % 9) * 40;
            std::vector<int> chosen;
            for (int p = 0; p < params; ++p) {
                int k = (base + rng.Below(window)) % keyCount;
                if (std::find(chosen.begin(), chosen.end(), k) != chosen.end())
                    continue;
                chosen.push_back(k);
                keyUsed[static_cast<size_t>(k)] = true;
                if (rng.Chance(3))
                    w.Line("; " + std::string(kWords[rng.Below(4)]) + " " + std::to_string(p));
                if (rng.Chance(4))
                    w.Line("");
                std::string line = keys[static_cast<size_t>(k)];
                // Most files align their values in a column.
                line.append(rng.Chance(65) ? static_cast<size_t>(std::max(1, 32 - static_cast<int>(line.size()))) : 1, ' ');
                line += "= " + Value(names, next, rng);
                if (rng.Chance(30))
                    line += std::string(rng.Chance(50) ? "\t; " : " ; ") +
                            (rng.Chance(50) ? std::string(kWords[rng.Below(4)]) + " " + kWords[rng.Below(4)]
                                            : "was " + Number(rng) + ", " + Number(rng));
                w.Line(line);
                info.KeyLineBytes += line.size() + w.EndSize();
                ++info.Parameters;
            }
            w.Line("");
            names.push_back(std::move(name));
        }
        info.LtxBytes += w.Bytes();
        ++info.LtxFiles;
    }
    info.Sections = static_cast<int>(names.size());
    info.DistinctKeys = static_cast<int>(std::count(keyUsed.begin(), keyUsed.end(), true));

    {
        Writer w(config / "bench" / "save_target.ltx");
        w.Line("; the file the save benchmark changes");
        w.Line("[" + std::string(kSaveTargetSection) + "]");
        for (int p = 0; p < 40; ++p)
            w.Line("value_" + std::to_string(p) + " = " + std::to_string(p) + ".5  ; note");
        info.LtxBytes += w.Bytes();
        ++info.LtxFiles;
    }

    // Trader files with buy and sell lists.
    const int traders = std::max(2, static_cast<int>(20 * scale));
    WriteTraderFiles(config, traders, names, 50, 0, rng, info);

    // String tables: 50,000 texts at scale 1, in Windows-1251.
    const int texts = std::max(100, static_cast<int>(50000 * scale));
    const int perTable = 1000;
    for (int t = 0; t * perTable < texts; ++t) {
        Writer w(config / "text" / "rus" / ("st_gen_" + std::to_string(t) + ".xml"));
        w.Line("<?xml version=\"1.0\" encoding=\"windows-1251\" ?>");
        w.Line("<string_table>");
        for (int i = t * perTable; i < std::min(texts, (t + 1) * perTable); ++i) {
            w.Line("\t<string id=\"st_text_" + std::to_string(i) + "\">");
            w.Line("\t\t<text>" + std::string(kWords[i % 4]) + " " + std::to_string(i) + "\\n" +
                   kWords[(i + 1) % 4] + "</text>");
            w.Line("\t</string>");
        }
        w.Line("</string_table>");
        info.StringTableBytes += w.Bytes();
    }
    info.Texts = texts;

    // Dialogs: 500 of 10 phrases at scale 1, and a profile for each tenth.
    const int dialogs = std::max(10, static_cast<int>(500 * scale));
    {
        Writer w(config / "gameplay" / "dialogs_gen.xml");
        w.Line("<?xml version=\"1.0\" encoding=\"windows-1251\" ?>");
        w.Line("<game_dialogs>");
        for (int d = 0; d < dialogs; ++d) {
            w.Line("\t<dialog id=\"gen_dialog_" + std::to_string(d) + "\">");
            if (d % 3 == 0)
                w.Line("\t\t<has_info>gen_info_" + std::to_string(d % 17) + "</has_info>");
            w.Line("\t\t<phrase_list>");
            for (int p = 0; p < 10; ++p) {
                w.Line("\t\t\t<phrase id=\"" + std::to_string(p) + "\">");
                w.Line("\t\t\t\t<text>st_text_" + std::to_string((d * 10 + p) % texts) + "</text>");
                if (p % 4 == 1)
                    w.Line("\t\t\t\t<give_info>gen_info_" + std::to_string(p) + "</give_info>");
                if (p < 9)
                    w.Line("\t\t\t\t<next>" + std::to_string(p + 1) + "</next>");
                w.Line("\t\t\t</phrase>");
            }
            w.Line("\t\t</phrase_list>");
            w.Line("\t</dialog>");
        }
        w.Line("</game_dialogs>");
    }
    {
        Writer w(config / "gameplay" / "characters_gen.xml");
        w.Line("<?xml version=\"1.0\" encoding=\"windows-1251\" ?>");
        w.Line("<xml>");
        for (int c = 0; c * 10 < dialogs; ++c) {
            w.Line("\t<specific_character id=\"gen_npc_" + std::to_string(c) + "\">");
            w.Line("\t\t<name>st_text_" + std::to_string(c % texts) + "</name>");
            w.Line("\t\t<icon>ui_npc_" + std::to_string(c % 4) + "</icon>");
            for (int d = c * 10; d < std::min(dialogs, c * 10 + 10); ++d)
                w.Line(std::string(d == c * 10 ? "\t\t<start_dialog>" : "\t\t<actor_dialog>") + "gen_dialog_" +
                       std::to_string(d) + (d == c * 10 ? "</start_dialog>" : "</actor_dialog>"));
            w.Line("\t</specific_character>");
        }
        w.Line("</xml>");
    }
    info.Dialogs = dialogs;
    return info;
}

std::string TGeneratedFolder::Summary() const
{
    std::ostringstream s;
    s << LtxFiles << " .ltx files (" << CrLfFiles << " CR LF, " << LtxBytes / 1024 << " KiB), " << Sections
      << " sections, " << Parameters << " keys (" << DistinctKeys << " names, "
      << (Parameters ? static_cast<double>(KeyLineBytes) / Parameters : 0.0) << " bytes a line), " << Texts << " texts (" << StringTableBytes / 1024 << " KiB)";
    if (Dialogs)
        s << ", " << Dialogs << " dialogs";
    return s.str();
}

namespace {

// Words real key names are made of; a name is two or three of them.
const char* const kKeyWords[] = {
    "hit", "fire", "inv", "cam", "condition", "ph", "snd", "anm", "zoom", "ammo", "k", "burn", "strike",
    "shock", "wound", "radiation", "power", "walk", "run", "idle", "visual", "slot", "cost", "weight",
    "grid", "icon", "scope", "silencer", "launcher", "bone", "light", "color", "range", "time", "speed",
    "max", "min", "factor", "dispersion", "impulse", "name", "class", "sound", "effect", "particles",
    "spawn", "count", "probability", "radius", "health", "armor", "immunity", "restore", "rank", "team",
    "level", "start", "end", "angle", "offset", "position", "direction", "texture", "shader", "actor",
};
constexpr int kKeyWordCount = static_cast<int>(sizeof kKeyWords / sizeof *kKeyWords);

// The name of the key of rank `rank` (0 the most used): the most used are the shortest.
std::string RankedKeyName(int rank)
{
    std::string name = kKeyWords[rank % kKeyWordCount];
    int rest = rank / kKeyWordCount;
    name += "_";
    name += kKeyWords[(rest + rank) % kKeyWordCount];
    if ((rest /= kKeyWordCount) > 0)
        name += "_" + std::to_string(rest);
    return name;
}

// Key ranks drawn as real folders use their keys: weight 1 / (rank + 45)^1.3
// with ranks from 1, so that the 50 most used names make a quarter of the key lines and the
// 500 most used seven tenths.
class KeyRanks {
public:
    explicit KeyRanks(int names)
    {
        double sum = 0;
        for (int r = 0; r < names; ++r)
            m_cumulative.push_back(sum += std::pow(r + 46.0, -1.3));
    }
    int Draw(Rng& rng) const
    {
        const double at = rng.Uniform() * m_cumulative.back();
        return static_cast<int>(std::upper_bound(m_cumulative.begin(), m_cumulative.end(), at) - m_cumulative.begin());
    }

private:
    std::vector<double> m_cumulative;
};

// Keys in a section: median 9, a few sections of 100 to 635 (a twentieth of
// the sections holding nearly two fifths of the key lines).
int KeysInSection(Rng& rng)
{
    if (rng.Chance(5))
        return std::min(635, static_cast<int>(100.0 * std::pow(1.0 - rng.Uniform(), -1.0 / 2.54)));
    return std::clamp(static_cast<int>(std::lround(rng.LogNormal(9.0, 0.95))), 1, 99);
}

std::string Identifier(Rng& rng)
{
    static const char* const stems[] = {"wpn", "ammo", "outfit", "af", "zone", "npc", "mutant", "item", "grenade",
                                        "device", "snd", "fx", "ui", "actor"};
    std::string word = std::string(stems[rng.Below(14)]) + "_";
    for (int n = 3 + rng.Below(9); n > 0; --n)
        word += static_cast<char>('a' + rng.Below(26));
    return word;
}

// A word value: a section or file name, a flag, a Russian word.
std::string WordValue(Rng& rng)
{
    switch (rng.Below(8)) {
    case 0: return rng.Chance(50) ? "true" : "false";
    case 1: return rng.Chance(50) ? "on" : "off";
    case 2: return std::string(kWords[rng.Below(4)]);
    case 3: return "weapons\\" + Identifier(rng) + "\\" + Identifier(rng);
    default: return Identifier(rng);
    }
}

std::string CommentText(Rng& rng)
{
    std::string text;
    for (int n = 1 + rng.Below(4); n > 0; --n) {
        if (!text.empty())
            text += ' ';
        text += rng.Chance(40) ? std::string(kWords[rng.Below(4)]) : RankedKeyName(rng.Below(300));
    }
    return text;
}

// One key line: 15 % of them without "=" in the sections of a hundred keys
// or more (lists), rarely elsewhere; the values 42 % numbers, 23 % words,
// 16 % comma lists, 2 % quoted, the rest empty; a quarter with a comment.
std::string KeyLine(const std::string& key, bool listSection, int column, Rng& rng)
{
    std::string line = key;
    if (!rng.Chance(listSection ? 35 : 3)) {
        line.append(static_cast<size_t>(std::max(1, column - static_cast<int>(line.size()))), ' ');
        line += "=";
        const int r = rng.Below(1000);
        std::string value;
        if (r < 10) {
        } else if (r < 505) {
            value = Number(rng);
        } else if (r < 776) {
            value = WordValue(rng);
        } else if (r < 965) {
            const bool numbers = rng.Chance(60);
            for (int n = 2 + rng.Below(4); n > 0; --n)
                value += (value.empty() ? "" : rng.Chance(70) ? ", " : ",") + (numbers ? Number(rng) : Identifier(rng));
        } else {
            value = std::string("\"") + kWords[rng.Below(4)] + " " + Identifier(rng) + "\"";
        }
        if (!value.empty())
            line += " " + value;
    }
    if (rng.Chance(24))
        line += std::string(rng.Chance(60) ? " ; " : "\t;") + CommentText(rng);
    return line;
}

}  // namespace

TGeneratedFolder GenerateRealShapedFolder(const std::string& folder, int loadedFiles)
{
    TGeneratedFolder info;
    info.Folder = folder;
    fs::remove_all(folder);
    const fs::path config = fs::path(folder) / "config";
    Rng rng(0x5EED0002u);

    const int traders = std::max(2, loadedFiles / 50);
    const int treeFiles = std::max(2, loadedFiles - traders);
    // More files, more names: a few thousand for 150 files.
    const KeyRanks ranks(static_cast<int>(4000 * std::sqrt(std::max(1.0, loadedFiles / 148.0))));
    std::vector<bool> keyUsed;
    std::vector<std::string> names;  // every section so far, for parents and trader lists

    // system.ltx includes a dozen files, each of those a dozen more, and so on;
    // a file's includes live in a folder beside it.
    auto relPath = [](int i) {
        std::vector<int> chain;
        for (int at = i; at > 0; at = (at - 1) / 12)
            chain.push_back(at);
        std::string path;
        int parent = 0;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            path += "d" + std::to_string(parent) + "/";
            parent = *it;
        }
        return i == 0 ? std::string("system.ltx") : path + "f" + std::to_string(i) + ".ltx";
    };

    auto writeSections = [&](Writer& w, uint64_t until, bool counted) {
        const int column = rng.Chance(65) ? 0 : 16 + 8 * rng.Below(3);  // aligned values, or not
        while (w.Bytes() < until) {
            std::string name = SectionName(static_cast<int>(names.size()), rng);
            std::string header = "[" + name + "]";
            if (names.size() > 10 && rng.Chance(60)) {
                header += ":" + names[static_cast<size_t>(rng.Below(static_cast<int>(names.size())))];
                if (rng.Chance(30))
                    header += "," + names[static_cast<size_t>(rng.Below(static_cast<int>(names.size())))];
            }
            if (rng.Chance(10))
                header += " ; " + CommentText(rng);
            w.Line(header);
            const int keys = KeysInSection(rng);
            for (int k = 0; k < keys; ++k) {
                if (rng.Chance(13))
                    w.Line(rng.Chance(50) ? "; " + CommentText(rng) : ";" + KeyLine(RankedKeyName(ranks.Draw(rng)), false, 0, rng));
                if (rng.Chance(19))
                    w.Line("");
                const int rank = ranks.Draw(rng);
                const std::string line = KeyLine(RankedKeyName(rank), keys >= 100, column, rng);
                w.Line(line);
                if (counted) {
                    if (keyUsed.size() <= static_cast<size_t>(rank))
                        keyUsed.resize(static_cast<size_t>(rank) + 1, false);
                    keyUsed[static_cast<size_t>(rank)] = true;
                    info.KeyLineBytes += line.size() + w.EndSize();
                    ++info.Parameters;
                }
            }
            w.Line("");
            if (counted)
                ++info.Sections;
            names.push_back(std::move(name));
        }
    };
    // Sizes as a real folder's: median 6 KB, a tenth over 19 KB, the largest
    // about 55 KB (a file ends after the section that passes its size).
    auto fileSize = [&] { return static_cast<uint64_t>(std::clamp(rng.LogNormal(5000.0, 0.81), 300.0, 52000.0)); };

    for (int f = 0; f < treeFiles; ++f) {
        const bool crlf = f % 7 == 3;
        Writer w(config / relPath(f), crlf);
        info.CrLfFiles += crlf;
        w.Line(f == 0 ? "; generated game data" : "; " + CommentText(rng));
        for (int child = 12 * f + 1; child <= 12 * f + 12 && child < treeFiles; ++child) {
            std::string rel = relPath(child).substr(relPath(f).rfind('/') + 1);
            std::replace(rel.begin(), rel.end(), '/', '\\');
            if (child % 10 == 0)  // a name written in other letters than the file has
                for (char& c : rel)
                    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            w.Line("#include \"" + rel + "\"");
        }
        w.Line("");
        writeSections(w, fileSize(), true);
        info.LtxBytes += w.Bytes();
        ++info.LtxFiles;
    }

    WriteTraderFiles(config, traders, names, 20, 200, rng, info);

    // Files no load reads: a real folder keeps many such beside the loaded ones.
    for (int u = 0; u < loadedFiles / 4; ++u) {
        Writer w(config / "unused" / ("u" + std::to_string(u) + ".ltx"), false);
        writeSections(w, fileSize(), false);
        info.LtxBytes += w.Bytes();
        ++info.LtxFiles;
    }
    info.DistinctKeys = static_cast<int>(std::count(keyUsed.begin(), keyUsed.end(), true));
    return info;
}
