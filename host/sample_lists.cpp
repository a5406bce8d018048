#include "host/sample_lists.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "loaders/list_loader.h"
#include "platform/files.h"

namespace zov::host {

namespace {

// Food list: categories by position; per serving: size, unit (0 gm, 2 oz,
// 3 ml, 7 cup, 11 piece), then calories (kcal), total fat (g), cholesterol
// (mg), sodium (mg), carbs, fiber, sugar and protein (g).
const char* const kFoodLines[] = {
    "ZOVDiet food list",
    "Categories",
    "0,Unfiled",
    "1,Fruit",
    "2,Vegetables",
    "3,Grains & Bread",
    "4,Dairy & Eggs",
    "5,Meat & Fish",
    "6,Drinks",
    "7,Snacks",
    "",
    "Category,Name,Type,Serving size,Serving unit,Calories,Total fat,Cholesterol,Sodium,Carbs,Fiber,Sugar,Protein",
    "1,Apple,Fruit,1,11,95,0.3,0,2,25,4.4,19,0.5",
    "1,Banana,Fruit,1,11,105,0.4,0,1,27,3.1,14,1.3",
    "1,Orange,Fruit,1,11,62,0.2,0,0,15.4,3.1,12.2,1.2",
    "1,Strawberries,Fruit,1,7,49,0.5,0,2,11.7,3,7.4,1",
    "1,\"Grapes, red\",Fruit,1,7,104,0.2,0,3,27.3,1.4,23.4,1.1",
    "2,Broccoli,Vegetable,1,7,31,0.3,0,30,6,2.4,1.5,2.6",
    "2,Carrot,Vegetable,1,11,25,0.1,0,42,6,1.7,2.9,0.6",
    "2,\"Potato, baked\",Vegetable,1,11,161,0.2,0,17,36.6,3.8,2,4.3",
    "2,Spinach,Vegetable,1,7,7,0.1,0,24,1.1,0.7,0.1,0.9",
    "2,Tomato,Vegetable,1,11,22,0.2,0,6,4.8,1.5,3.2,1.1",
    "3,\"Oats, rolled\",Cereal,40,0,150,2.5,0,0,27,4,1,5",
    "3,Whole wheat bread,Bread,1,11,81,1.1,0,146,13.8,1.9,1.4,4",
    "3,\"Rice, brown, cooked\",Rice,1,7,216,1.8,0,10,44.8,3.5,0.7,5",
    "3,Spaghetti,Pasta,1,7,221,1.3,0,1,43.2,2.5,0.8,8.1",
    "3,Bagel,Bread,1,11,277,1.4,0,439,54.8,2.4,8.8,11",
    "4,Milk 2%,Milk,250,3,122,4.8,20,100,12,0,12,8.1",
    "4,\"Yogurt, plain low-fat\",Yogurt,1,7,154,3.8,15,172,17.2,0,17.2,12.9",
    "4,Cheddar cheese,Cheese,1,2,114,9.4,30,176,0.4,0,0.1,7",
    "4,\"Egg, boiled\",Egg,1,11,78,5.3,187,62,0.6,0,0.6,6.3",
    "5,\"Chicken breast, grilled\",Poultry,100,0,165,3.6,85,74,0,0,0,31",
    "5,Salmon fillet,Fish,100,0,208,13.4,55,59,0,0,0,20.4",
    "5,Lean ground beef,Beef,100,0,250,15,90,72,0,0,0,26",
    "5,\"Tuna, canned in water\",Fish,1,2,33,0.2,10,99,0,0,0,7.4",
    "6,Orange juice,Juice,1,7,112,0.5,0,2,25.8,0.5,20.8,1.7",
    "6,\"Coffee, black\",Coffee,1,7,2,0,0,5,0,0,0,0.3",
    "6,Cola,Soft drink,355,3,140,0,0,45,39,0,39,0",
    "7,Almonds,Nuts,1,2,164,14.2,0,0,6.1,3.5,1.2,6",
    "7,\"Chocolate, dark 70%\",Sweets,1,2,170,12.1,2,6,13,3.1,6.8,2.2",
    "7,Potato chips,Chips,1,2,152,9.8,0,147,15,1.3,0.1,2",
    "7,Granola bar,Bar,1,11,120,4.5,0,80,18,1.5,7,2.5",
};

// Exercise list: categories by number; intensity in METs.
const char* const kExerciseLines[] = {
    "ZOVDiet exercise list",
    "Categories",
    "0,Unfiled",
    "1,Cardio",
    "2,Strength & Flexibility",
    "3,Sports",
    "4,Everyday",
    "",
    "Category,Name,Type,METs",
    "1,Walking brisk,Cardio,4.3",
    "1,\"Running, 8 km/h\",Cardio,8.3",
    "1,\"Running, 10 km/h\",Cardio,9.8",
    "1,\"Cycling, moderate\",Cardio,6.8",
    "1,\"Cycling, vigorous\",Cardio,10",
    "1,Swimming laps,Cardio,5.8",
    "1,Rowing machine,Cardio,7",
    "1,Jumping rope,Cardio,11.8",
    "1,Elliptical trainer,Cardio,5",
    "1,Stair climbing,Cardio,8.8",
    "2,Weight lifting,Strength,3.5",
    "2,\"Weight lifting, vigorous\",Strength,6",
    "2,Push-ups,Strength,3.8",
    "2,Sit-ups,Strength,3.8",
    "2,Circuit training,Strength,8",
    "2,Yoga,Flexibility,2.5",
    "2,Pilates,Flexibility,3",
    "3,Tennis,Racket,7.3",
    "3,Badminton,Racket,5.5",
    "3,Basketball,Team,6.5",
    "3,Soccer,Team,7",
    "3,Golf,Outdoor,4.8",
    "4,Gardening,Household,3.8",
    "4,\"Housework, vacuuming\",Household,3.3",
    "4,Dancing,Recreation,5",
    "4,Hiking,Outdoor,6",
};

// The file written whole beside its place and renamed over it, so that a
// load that reads it meanwhile reads the old file or the new one.
template <size_t N>
bool WriteLines(FileSystem& files, const std::string& path, const char* const (&lines)[N], std::string* error) {
    std::string bytes;
    for (const char* line : lines) bytes += std::string(line) + "\r\n";
    if (ReplaceWholeFile(files, path.c_str(), bytes)) return true;
    if (error) *error = "cannot write '" + path + "'";
    return false;
}

}  // namespace

std::vector<std::string> SampleListPaths(const std::string& userFolder) {
    const std::filesystem::path folder = std::filesystem::path(userFolder) / kListFolderName;
    return {(folder / kFoodListLoader.inputFile).string(), (folder / kExerciseListLoader.inputFile).string()};
}

bool WriteSampleLists(FileSystem& files, const std::string& userFolder, std::string* error) {
    const std::filesystem::path folder = std::filesystem::path(userFolder) / kListFolderName;
    std::error_code code;
    std::filesystem::create_directories(folder, code);
    if (code) {
        if (error) *error = "cannot create '" + folder.string() + "': " + code.message();
        return false;
    }
    const std::vector<std::string> paths = SampleListPaths(userFolder);
    return WriteLines(files, paths[0], kFoodLines, error) && WriteLines(files, paths[1], kExerciseLines, error);
}

}  // namespace zov::host
