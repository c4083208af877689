/*
 * Turns a set of options into the two database files: the category table becomes one image written
 * in a single pass, then INDEX.MME follows record by record. Clean records are built first and
 * damaged afterwards, so the oddities sit on top of a well-formed layout. One RandomSource, seeded
 * from the options, runs through the whole job in a fixed order, and adding, dropping or moving a
 * draw changes the bytes that a given seed produces.
 */
#include "tools/database_generator.h"

#include "tools/buffered_writer.h"
#include "tools/category_maker.h"
#include "tools/category_names.h"
#include "tools/food_words.h"
#include "tools/random_source.h"
#include "tools/title_maker.h"
#include "tools/title_stream.h"

namespace tools {
namespace {

// An empty directory yields the bare name, which is relative to the current directory. Both "out"
// and "out/" lead to "out/INDEX.MME".
std::string JoinPath(const std::string& directory, const char* name) {
  if (directory.empty()) return name;
  const char last = directory.back();
  if (last == '/' || last == '\\') return directory + name;
  return directory + "/" + name;
}

bool InRange(int value, int low, int high) {
  return value >= low && value <= high;
}

// The chances form a ladder: a later one is tried only when the earlier ones missed. With
// flagged_percent 100 the first draw always hits, and with 0 it never does.
int16_t MakeStatus(const GeneratorOptions& options, RandomSource* random) {
  if (random->Percent(options.flagged_percent)) {
    // The limits themselves are the values an off-by-one would miss.
    const uint32_t edge = random->Below(10);
    if (edge == 0) return kFlaggedStatus;
    if (edge == 1) return 32767;
    return static_cast<int16_t>(random->Between(kFlaggedStatus, 32767));
  }
  if (options.quirks && random->PerMille(15)) {
    const uint32_t kind = random->Below(4);
    if (kind == 0) return -1;
    // The random case below reaches only -29999, so the lowest int16_t value needs a case of its
    // own.
    if (kind == 1) return -32768;
    return static_cast<int16_t>(-random->Between(1, 29999));
  }
  if (options.quirks && random->PerMille(3)) return kFlaggedStatus - 1;
  if (random->Percent(70)) return 0;
  return static_cast<int16_t>(random->Between(1, 255));
}

// CATFILE.MME as a recipe program leaves it: with quirks, some names keep
// the rest of an older longer name behind their length, and records past
// the count still hold names that were deleted.
std::string MakeCategoryImage(const std::vector<std::string>& table,
                              bool quirks, RandomSource* random) {
  std::string image = MakeCategoryFile(table);
  if (!quirks) return image;
  const int count = static_cast<int>(table.size());
  for (int k = 0; k < count; ++k) {
    if (!random->PerMille(60)) continue;
    FieldOddity oddity;
    oddity.tail = random->Pick(LeftoverTails());
    // The tail goes in behind the length already stored in the image, and that length stays as it
    // was.
    ApplyOddity(&image, kSlotSize * k, kCategoryWidth, oddity);
  }
  const std::vector<std::string>& old_names = OffTableCategoryNames();
  // Only the slots are filled here; the stored count remains the size of the table.
  for (int k = count; k < kCategoryRecords; ++k) {
    if (random->Percent(50)) {
      PutField(&image, kSlotSize * k, kCategoryWidth, random->Pick(old_names));
    }
  }
  return image;
}

bool WriteCategoryFile(const std::string& path, const std::string& image,
                       std::string* error) {
  BufferedWriter writer(image.size());
  return writer.Open(path, error) && writer.Write(image, error) &&
         writer.Close(error);
}

// Record-level damage to the title field: a stale tail behind the length,
// or a length byte above the field's width.
FieldOddity TitleOddity(bool quirks, std::string* title,
                        const TitleMaker& maker, RandomSource* random) {
  FieldOddity oddity;
  if (!quirks) return oddity;
  // A title gets at most one kind of damage: the second chance applies to the 992 in 1000 that
  // missed the first.
  if (random->PerMille(8)) {
    oddity.tail = random->Pick(LeftoverTails());
  } else if (random->PerMille(5)) {
    // Usually over a full-width title; otherwise the padding becomes part
    // of the title.
    if (random->Percent(70)) {
      *title = maker.FillToWidth(std::move(*title), random);
    }
    oddity.length_byte = random->Between(kTitleWidth + 1, 255);
  }
  return oddity;
}

}  // namespace

// Reports the first problem found. The seed needs no test because every uint32_t value is usable.
std::string CheckOptions(const GeneratorOptions& options) {
  if (!InRange(options.recipes, 0, kMaxRecipes)) {
    return "recipes must be 0 to " + std::to_string(kMaxRecipes);
  }
  if (!InRange(options.categories, 0, kMaxTableNames)) {
    return "categories must be 0 to " + std::to_string(kMaxTableNames);
  }
  if (!InRange(options.flagged_percent, 0, 100)) {
    return "flagged percent must be 0 to 100";
  }
  if (!InRange(options.duplicate_percent, 0, 100)) {
    return "duplicate percent must be 0 to 100";
  }
  return "";
}

bool GenerateDatabase(const std::string& directory,
                      const GeneratorOptions& options, std::string* error) {
  // Checked before a file is opened, so bad options leave an existing database untouched.
  if (std::string problem = CheckOptions(options); !problem.empty()) {
    *error = problem;
    return false;
  }
  RandomSource random(options.seed);
  const std::vector<std::string> table = CategoryTableNames(options.categories);
  const std::string image = MakeCategoryImage(table, options.quirks, &random);
  if (!WriteCategoryFile(JoinPath(directory, "CATFILE.MME"), image, error)) {
    return false;
  }

  BufferedWriter writer;
  if (!writer.Open(JoinPath(directory, "INDEX.MME"), error)) return false;
  std::string record(kRecordSize, '\0');
  // The header is noise from a separate generator seeded here, so it costs the main one a single
  // draw.
  FillPseudoRandom(&record, 0, kRecordSize, random.Next());
  if (!writer.Write(record, error)) return false;

  const TitleMaker maker(options.quirks);
  TitleStream titles(options.quirks, options.recipes, options.duplicate_percent,
                     &random);
  const CategoryMaker categories(table, options.quirks);
  for (int i = 0; i < options.recipes; ++i) {
    // One draw per statement: argument evaluation order is unspecified, and
    // the bytes must not depend on the compiler.
    std::string title = titles.Next(i, &random);
    // Must come before MakeRecord, since it may change the title that gets copied into the record.
    const FieldOddity title_oddity =
        TitleOddity(options.quirks, &title, maker, &random);
    const RecipeCategories slots = categories.Make(&random);
    const int16_t status = MakeStatus(options, &random);
    const auto filler_seed = static_cast<uint32_t>(random.Next());
    record = MakeRecord(title, slots.slots, status, filler_seed);
    // ApplyOddity reads the length byte that MakeRecord stored, so the damage can only follow it.
    ApplyOddity(&record, kTitleOffset, kTitleWidth, title_oddity);
    for (int k = 1; k <= kCategorySlots; ++k) {
      ApplyOddity(&record, SlotOffset(k), kCategoryWidth,
                  slots.oddities[k - 1]);
    }
    if (!writer.Write(record, error)) return false;
  }
  return writer.Close(error);
}

}  // namespace tools
