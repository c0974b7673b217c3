// The program folder's data files that start-up reads, written before a test starts the program.
#pragma once

#include "temp_dir.hpp"

#include <optional>
#include <string>

namespace testing_support {

// The bytes of each file; a file left unset is not written, so start-up finds none there.
struct ProgramFiles {
    std::optional<std::string> store = {};       // data_bank_dict.txt
    std::optional<std::string> varieties = {};   // 品种_table_list.txt
    std::optional<std::string> herbicides = {};  // 除草剂_dict.txt
};

inline void write_program_files(const TempDir& program, const ProgramFiles& files) {
    if (files.store) write_text(program / "data_bank_dict.txt", *files.store);
    if (files.varieties) write_text(program / "品种_table_list.txt", *files.varieties);
    if (files.herbicides) write_text(program / "除草剂_dict.txt", *files.herbicides);
}

}  // namespace testing_support
