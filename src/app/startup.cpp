#include "app/startup.hpp"

#include "platform/files.hpp"
#include "store/growth_stage.hpp"
#include "ui/start/advisory.hpp"

namespace app {

using platform::to_path;
using platform::to_utf8;
using store::Json;

StartupEnv process_env() {
    std::error_code ec;
    fs::path cwd = fs::current_path(ec);
    return {platform::home_folder(), ec ? fs::path(".") : cwd};
}

fs::path 创建文件夹路径(const fs::path& home, const std::string& short_name) {
    return home / "QZ_fold" / to_path(short_name + "_data");
}

namespace {

std::string quoted(const fs::path& p) { return "“" + to_utf8(p) + "”"; }

struct JsonFile {
    enum class Status { Missing, Ok, Unreadable, Invalid } status = Status::Missing;
    Json value;
    std::string raw;
    std::string error;
};

// Reads a JSON file that may be missing. `shape_ok` checks the value's shape; `shape` names it.
template <class ShapeCheck>
JsonFile read_json_file(const fs::path& path, ShapeCheck shape_ok, const char* shape) {
    JsonFile f;
    if (!platform::exists(path)) return f;
    platform::ReadResult r = platform::read_file(path);
    if (!r.ok) {
        f.status = JsonFile::Status::Unreadable;
        f.error = r.error;
        return f;
    }
    f.raw = std::move(r.data);
    store::ParseResult p = store::parse_json(f.raw);
    if (!p.ok) {
        f.status = JsonFile::Status::Invalid;
        f.error = p.error;
        return f;
    }
    if (!shape_ok(p.value)) {
        f.status = JsonFile::Status::Invalid;
        f.error = std::string("内容的结构不对（应为") + shape + "）";
        return f;
    }
    f.status = JsonFile::Status::Ok;
    f.value = std::move(p.value);
    return f;
}

// Keeps a copy of a damaged store beside it, under a name no save will ever write.
std::string keep_damaged_copy(const fs::path& store_path, const std::string& bytes) {
    fs::path copy = store_path;
    copy += ".damaged";
    for (int n = 2; platform::exists(copy); ++n) {
        platform::ReadResult existing = platform::read_file(copy);
        if (existing.ok && existing.data == bytes) return "损坏的文件已保存过一份副本：" + to_utf8(copy) + "。";
        copy = store_path;
        copy += ".damaged-" + std::to_string(n);
    }
    if (auto err = platform::write_file_atomic(copy, bytes)) {
        return "无法为损坏的文件保存副本 " + to_utf8(copy) + "（" + *err + "），下次保存时它会被覆盖。";
    }
    return "损坏的文件已另存为 " + to_utf8(copy) + "，可以从中找回内容。";
}

}  // namespace

std::vector<std::string> load_startup(AppState& state, const StartupEnv& env) {
    std::vector<std::string> problems;

    state.背景色 = {"wheat", "cornsilk"};
    state.app_name = "Orlandel";
    state.app_abbr = "Tesmir";
    state.易感青枯病作物 = ui::易感青枯病作物_list();
    state.program_folder = env.program_folder;

    // The default data folder, created when missing.
    state.back_path_default = 创建文件夹路径(env.home, state.app_abbr);
    if (!platform::is_directory(state.back_path_default)) {
        if (auto err = platform::create_directories(state.back_path_default)) {
            problems.push_back("无法创建数据文件夹 " + quoted(state.back_path_default) + "：" + *err +
                               "。程序将使用程序文件夹中的数据，所做的修改可能无法保存。");
        }
    }
    state.back_file_path = state.back_path_default / "back_path.txt";

    // The data folder: the default one, or the folder the pointer file names.
    state.back_path = to_utf8(state.back_path_default);
    if (platform::exists(state.back_file_path)) {
        platform::ReadResult r = platform::read_file(state.back_file_path);
        if (!r.ok) {
            problems.push_back("无法读取数据文件夹设置文件 " + quoted(state.back_file_path) + "：" + r.error +
                               "。本次使用默认数据文件夹 " + quoted(state.back_path_default) + "。");
        } else if (platform::is_valid_utf8(r.data)) {
            if (!r.data.empty() && platform::is_directory(to_path(r.data))) {
                state.back_path = r.data;
            } else {
                problems.push_back("数据文件夹设置文件 " + quoted(state.back_file_path) + " 中记录的“" + r.data +
                                   "”不是一个存在的文件夹。本次使用默认数据文件夹 " +
                                   quoted(state.back_path_default) + "，可在“设置”中重新选择。");
            }
        }
    }
    const fs::path data_folder = to_path(state.back_path);
    state.data_path = data_folder / "data_bank_dict.txt";
    state.data_path_cwd = env.program_folder / "data_bank_dict.txt";

    // The technique store: the data folder's copy wins over the program folder's.
    state.skill_data_dict = Json::object();
    state.pic_path_list.clear();
    auto is_object = [](const Json& j) { return j.is_object(); };
    JsonFile own = read_json_file(state.data_path, is_object, "一个对象");
    bool use_program_copy = own.status == JsonFile::Status::Missing;
    if (own.status == JsonFile::Status::Ok) {
        state.skill_data_dict = std::move(own.value);
    } else if (own.status != JsonFile::Status::Missing) {
        std::string message = "技术数据文件 " + quoted(state.data_path) + " 无法读取：" + own.error + "。";
        if (own.status == JsonFile::Status::Invalid) message += keep_damaged_copy(state.data_path, own.raw);
        message += platform::exists(state.data_path_cwd) ? "本次改用程序文件夹中的技术数据。"
                                                         : "本次从空的技术数据开始。";
        problems.push_back(message);
        use_program_copy = true;
    }
    if (use_program_copy) {
        JsonFile shipped = read_json_file(state.data_path_cwd, is_object, "一个对象");
        if (shipped.status == JsonFile::Status::Ok) {
            state.skill_data_dict = std::move(shipped.value);
        } else if (shipped.status != JsonFile::Status::Missing) {
            problems.push_back("程序文件夹中的技术数据文件 " + quoted(state.data_path_cwd) + " 无法读取：" +
                               shipped.error + "。本次从空的技术数据开始。");
        }
    }

    state.developing_stage = store::developing_stage_names();

    // The seeding-date file: a list of (at least) two texts, carried whole.
    state.peanut_seeding_date = Json::array({"", ""});
    state.date_path = data_folder / "peanut_seeding_date.txt";
    auto is_date_list = [](const Json& j) {
        return j.is_array() && j.size() >= 2 && j[0].is_string() && j[1].is_string();
    };
    JsonFile dates = read_json_file(state.date_path, is_date_list, "两个文字组成的列表");
    if (dates.status == JsonFile::Status::Ok) {
        state.peanut_seeding_date = std::move(dates.value);
    } else if (dates.status != JsonFile::Status::Missing) {
        problems.push_back("播种日期文件 " + quoted(state.date_path) + " 无法读取：" + dates.error +
                           "。本次不使用其中的日期。");
    }

    // The variety table: the data folder's copy, else the program folder's.
    state.variety_path = data_folder / "品种_table_list.txt";
    state.variety_path_cwd = env.program_folder / "品种_table_list.txt";
    auto is_table = [](const Json& j) { return j.is_array(); };
    std::vector<fs::path> candidates = {state.variety_path, state.variety_path_cwd};
    bool found = false;
    for (const fs::path& path : candidates) {
        JsonFile table = read_json_file(path, is_table, "由行组成的列表");
        if (table.status == JsonFile::Status::Missing) continue;
        found = true;
        if (table.status != JsonFile::Status::Ok) {
            problems.push_back("品种表 " + quoted(path) + " 无法读取：" + table.error + "。");
            continue;
        }
        std::vector<std::string> row_problems;
        state.peanut_variety_dict = store::品种信息合并(table.value, &row_problems);
        if (!row_problems.empty()) {
            std::string message = "品种表 " + quoted(path) + " 中有些行无法使用：";
            for (const auto& line : row_problems) message += "\n" + line;
            problems.push_back(message);
        }
        break;
    }
    if (!found) {
        problems.push_back("找不到品种表“品种_table_list.txt”（数据文件夹和程序文件夹中都没有），品种列表为空。");
    }
    return problems;
}

}  // namespace app
