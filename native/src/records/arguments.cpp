/*
 * Turns one argument of a command call into a Snippet, Folder, Tag or string, or into an error
 * text that names the command and the key. A constant table per record pairs JSON names with
 * pointers to the members they fill, and the template readers walk that table, so the three
 * records share one reading path. A call first finds the value under its key, then reads a record
 * from an object by name or from an array by position. The inner readers return the bare detail,
 * and the prefix is put on once, outside them.
 */
#include "records/arguments.h"

#include <fmt/format.h>

#include <array>
#include <optional>
#include <span>
#include <utility>

#include "records/failure.h"

namespace quillnest::records {
namespace {

using Error = tl::unexpected<std::string>;

// The alternative held tells the reader both where a value goes and which JSON type it must have.
// A member of another type needs a new alternative here, a branch in read_field and, if it may be
// absent, a test in is_optional.
template <class Record>
using FieldTarget =
    std::variant<std::string Record::*, std::optional<std::string> Record::*, bool Record::*,
                 std::int64_t Record::*, std::optional<std::int64_t> Record::*>;

template <class Record>
struct Field {
  std::string_view name;
  FieldTarget<Record> target;
};

// What the generic readers need to know about a record. `fields` only views its table, so the
// table must outlive the form; the constants below have static storage.
template <class Record>
struct RecordForm {
  std::string_view expected;         // "struct Snippet"
  std::string_view expected_length;  // "struct Snippet with 13 elements"
  std::span<const Field<Record>> fields;
};

// The order of the rows is part of the format: the array form assigns elements by position, so
// moving a row changes what an array means. The object form goes by name.
constexpr std::array<Field<Snippet>, 13> kSnippetFields{{
    {"id", &Snippet::id},
    {"content", &Snippet::content},
    {"tags", &Snippet::tags},
    {"folder_id", &Snippet::folder_id},
    {"is_pinned", &Snippet::is_pinned},
    {"is_favorite", &Snippet::is_favorite},
    {"is_todo", &Snippet::is_todo},
    {"is_done", &Snippet::is_done},
    {"is_archived", &Snippet::is_archived},
    {"archived_at", &Snippet::archived_at},
    {"deleted_at", &Snippet::deleted_at},
    {"created_at", &Snippet::created_at},
    {"updated_at", &Snippet::updated_at},
}};
constexpr std::array<Field<Folder>, 3> kFolderFields{{
    {"id", &Folder::id},
    {"name", &Folder::name},
    {"created_at", &Folder::created_at},
}};
constexpr std::array<Field<Tag>, 2> kTagFields{{
    {"name", &Tag::name},
    {"created_at", &Tag::created_at},
}};

// The counts in these texts are plain literals: a row added to a table needs the new number here
// too, or the message for a short array misstates the length.
constexpr RecordForm<Snippet> kSnippetForm{"struct Snippet", "struct Snippet with 13 elements",
                                           kSnippetFields};
constexpr RecordForm<Folder> kFolderForm{"struct Folder", "struct Folder with 3 elements",
                                         kFolderFields};
constexpr RecordForm<Tag> kTagForm{"struct Tag", "struct Tag with 2 elements", kTagFields};

// A null where text is wanted gives "invalid type: null, expected a string".
std::string invalid_type(const JsonValue& value, std::string_view expected) {
  return fmt::format("invalid type: {}, expected {}", describe_json_value(value), expected);
}

tl::expected<std::string, std::string> read_text(const JsonValue& value) {
  if (const auto* text = std::get_if<std::string>(&value.value)) return *text;
  return Error(invalid_type(value, "a string"));
}

tl::expected<bool, std::string> read_bool(const JsonValue& value) {
  if (const auto* flag = std::get_if<bool>(&value.value)) return *flag;
  return Error(invalid_type(value, "a boolean"));
}

tl::expected<std::int64_t, std::string> read_integer(const JsonValue& value) {
  if (const auto* integer = std::get_if<std::int64_t>(&value.value)) return *integer;
  // The unsigned alternative is an integer of the wrong range, not of the wrong type:
  // 9223372036854775808, one above the i64 maximum, gives "invalid value". A double is refused as
  // a type even when it is whole, so 1.0 gives "invalid type: floating point `1.0`, expected i64".
  if (std::holds_alternative<std::uint64_t>(value.value)) {
    return Error(fmt::format("invalid value: {}, expected i64", describe_json_value(value)));
  }
  return Error(invalid_type(value, "i64"));
}

// Reads one field's value into the record; optional fields take null as absent.
template <class Record>
tl::expected<void, std::string> read_field(Record& record, const Field<Record>& field,
                                           const JsonValue& value) {
  // The lambda is compiled once per kind of member pointer, and `if constexpr` keeps the one
  // branch that fits. `map` stores the value on success and passes an error through with the
  // member untouched.
  return std::visit(
      [&](auto member) -> tl::expected<void, std::string> {
        using Member = std::remove_reference_t<decltype(record.*member)>;
        if constexpr (std::is_same_v<Member, std::string>) {
          return read_text(value).map([&](std::string text) { record.*member = std::move(text); });
        } else if constexpr (std::is_same_v<Member, bool>) {
          return read_bool(value).map([&](bool flag) { record.*member = flag; });
        } else if constexpr (std::is_same_v<Member, std::int64_t>) {
          return read_integer(value).map([&](std::int64_t integer) { record.*member = integer; });
        } else {
          // Null must be tested before the typed readers, which refuse it. For a required field it
          // goes straight to those readers and fails as an invalid type.
          if (std::holds_alternative<std::nullptr_t>(value.value)) {
            record.*member = std::nullopt;
            return {};
          }
          if constexpr (std::is_same_v<Member, std::optional<std::string>>) {
            return read_text(value).map(
                [&](std::string text) { record.*member = std::move(text); });
          } else {
            return read_integer(value).map([&](std::int64_t integer) { record.*member = integer; });
          }
        }
      },
      field.target);
}

// Goes by the member's declared type, so making a member std::optional also lets an object leave
// it out.
template <class Record>
bool is_optional(const Field<Record>& field) {
  return std::holds_alternative<std::optional<std::string> Record::*>(field.target) ||
         std::holds_alternative<std::optional<std::int64_t> Record::*>(field.target);
}

template <class Record>
tl::expected<Record, std::string> read_object_form(const RecordForm<Record>& form,
                                                   const JsonObject& object) {
  Record record;
  // Tracks which fields were given, because the record cannot show it: a created_at of 0 may be a
  // default or a real value. A table longer than kSnippetFields would need a larger array here.
  std::array<bool, kSnippetFields.size()> seen{};  // the widest record
  // The map visits members in byte order of their names, so of two bad members the one whose
  // name sorts first is reported, and a bad value is reported before a missing field.
  for (const auto& [name, value] : object) {
    // A name that matches no field runs through this loop and is ignored, its value unread.
    for (std::size_t i = 0; i < form.fields.size(); ++i) {
      if (form.fields[i].name != name) continue;
      if (auto read = read_field(record, form.fields[i], value); !read) {
        return failure(std::move(read));
      }
      seen[i] = true;
      break;
    }
  }
  for (std::size_t i = 0; i < form.fields.size(); ++i) {
    if (!seen[i] && !is_optional(form.fields[i])) {
      return Error(fmt::format("missing field `{}`", form.fields[i].name));
    }
  }
  return record;
}

// Each field needs an element, optional ones included: they are given as null, not left out.
// Elements are read in order, so a bad one is reported before the array is found too short or too
// long.
template <class Record>
tl::expected<Record, std::string> read_array_form(const RecordForm<Record>& form,
                                                  const JsonArray& array) {
  Record record;
  for (std::size_t i = 0; i < form.fields.size(); ++i) {
    // For a Tag, an array with one good element stops at i = 1 with "invalid length 1, expected
    // struct Tag with 2 elements".
    if (i == array.size()) {
      return Error(fmt::format("invalid length {}, expected {}", i, form.expected_length));
    }
    if (auto read = read_field(record, form.fields[i], array[i]); !read) {
      return failure(std::move(read));
    }
  }
  // Three elements for a Tag get here once the first two have been read, and give "invalid length
  // 3, expected fewer elements in array".
  if (array.size() > form.fields.size()) {
    return Error(fmt::format("invalid length {}, expected fewer elements in array", array.size()));
  }
  return record;
}

std::string wrap(std::string_view command, std::string_view key, std::string_view detail) {
  return fmt::format("invalid args `{}` for command `{}`: {}", key, command, detail);
}

// The value under `key`, or the wrapped error for a missing key or a bytes payload.
tl::expected<const JsonValue*, std::string> find_argument(std::string_view command,
                                                          std::string_view key,
                                                          const Arguments& args) {
  // A bytes payload has no keys and must be ruled out first: std::get<JsonValue> below would throw
  // on it.
  if (std::holds_alternative<RawBytes>(args)) {
    return Error(wrap(command, key,
                      fmt::format("command {} expected a value for key {} but the IPC call used "
                                  "a bytes payload",
                                  command, key)));
  }
  const auto* object = std::get_if<JsonObject>(&std::get<JsonValue>(args).value);
  if (object != nullptr) {
    // The pointer leads into `args`, so it holds only while the caller's arguments live unchanged.
    if (const auto found = object->find(key); found != object->end()) return &found->second;
  }
  // A JSON payload that is not an object also ends here, reported as a missing key.
  return Error(wrap(command, key, fmt::format("command {} missing required key {}", command, key)));
}

template <class Record>
tl::expected<Record, std::string> read_record_argument(const RecordForm<Record>& form,
                                                       std::string_view command,
                                                       std::string_view key,
                                                       const Arguments& args) {
  auto found = find_argument(command, key, args);
  // This error already carries the prefix; wrapping it again would repeat it.
  if (!found) return failure(std::move(found));
  const JsonValue& value = **found;
  // An expected must hold something before the branches below assign it; each of them replaces
  // this error.
  tl::expected<Record, std::string> record = Error(std::string());
  if (const auto* object = std::get_if<JsonObject>(&value.value)) {
    record = read_object_form(form, *object);
  } else if (const auto* array = std::get_if<JsonArray>(&value.value)) {
    record = read_array_form(form, *array);
  } else {
    record = Error(invalid_type(value, form.expected));
  }
  // The form readers know neither command nor key, so their detail gets its prefix here: a folder
  // without a name, under key "folder" of command "save", gives "invalid args `folder` for command
  // `save`: missing field `name`".
  if (!record) return Error(wrap(command, key, record.error()));
  return record;
}

}  // namespace

tl::expected<Snippet, std::string> read_snippet_argument(std::string_view command,
                                                         std::string_view key,
                                                         const Arguments& args) {
  return read_record_argument(kSnippetForm, command, key, args);
}

tl::expected<Folder, std::string> read_folder_argument(std::string_view command,
                                                       std::string_view key,
                                                       const Arguments& args) {
  return read_record_argument(kFolderForm, command, key, args);
}

tl::expected<Tag, std::string> read_tag_argument(std::string_view command, std::string_view key,
                                                 const Arguments& args) {
  return read_record_argument(kTagForm, command, key, args);
}

tl::expected<std::string, std::string> read_string_argument(std::string_view command,
                                                            std::string_view key,
                                                            const Arguments& args) {
  auto found = find_argument(command, key, args);
  if (!found) return failure(std::move(found));
  // Nothing is converted to text: a number or null fails as an invalid type.
  auto text = read_text(**found);
  if (!text) return Error(wrap(command, key, text.error()));
  return text;
}

}  // namespace quillnest::records
