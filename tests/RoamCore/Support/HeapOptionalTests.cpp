/*
 * Checks HeapOptional against std::optional, which serves as the reference for comparison,
 * conversion and JSON text. The tests go from layout and the empty state through comparing,
 * copying, moving and converting to changes in place. Where ownership matters they compare the
 * addresses of held values as well as their contents, since equal text alone can't tell a copy
 * from a shared or handed-over value. The last test runs one record template with both kinds of
 * optional through the JSON reader and writer.
 */
#include "RoamCore/Support/HeapOptional.hpp"

#include "RoamCore/Support/Json.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace roam {

namespace {

using Note = std::optional<std::string>;
using BoxedNote = HeapOptional<std::string>;

TEST(HeapOptional, IsOnePointerWideAndEmptyByDefault) {
    // A value stored inline would need at least 4096 bytes here, so this fails to compile unless
    // the value lives behind the pointer.
    static_assert(sizeof(HeapOptional<std::array<char, 4096>>) == sizeof(void*));
    const BoxedNote empty;
    const BoxedNote fromNullopt = std::nullopt;
    const BoxedNote fromEmptyOptional = Note{};
    for (const BoxedNote* note : {&empty, &fromNullopt, &fromEmptyOptional}) {
        EXPECT_FALSE(note->has_value());
        EXPECT_FALSE(static_cast<bool>(*note));
        EXPECT_EQ(note->value_or("none"), "none");
        EXPECT_THROW((void)note->value(), std::bad_optional_access);
    }
}

// Every comparison the code makes gives what the same comparison of std::optional gives.
TEST(HeapOptional, ComparesAsStdOptionalDoes) {
    // An absent note and a present empty string are separate entries, so the 16 pairs also catch
    // code that treats "" as no value.
    const std::array<Note, 4> notes{Note{}, Note{""}, Note{"rain"}, Note{"snow"}};
    for (const Note& left : notes) {
        const BoxedNote boxedLeft = left;
        EXPECT_EQ(boxedLeft == std::nullopt, left == std::nullopt);
        EXPECT_EQ(std::nullopt == boxedLeft, std::nullopt == left);
        EXPECT_EQ(boxedLeft == "rain", left == "rain");
        EXPECT_EQ(boxedLeft != std::string("rain"), left != std::string("rain"));
        for (const Note& right : notes) {
            const BoxedNote boxedRight = right;
            SCOPED_TRACE(left.value_or("(none)") + " / " + right.value_or("(none)"));
            EXPECT_EQ(boxedLeft == boxedRight, left == right);
            EXPECT_EQ(boxedLeft != boxedRight, left != right);
            EXPECT_EQ(boxedLeft == right, left == right);
            EXPECT_EQ(right == boxedLeft, right == left);
            EXPECT_EQ(boxedLeft != right, left != right);
        }
    }
}

TEST(HeapOptional, CopiesAreDeepAndAssignmentsFollowTheSource) {
    BoxedNote original = std::string("rain");
    BoxedNote copy = original;
    *copy += " and wind";
    EXPECT_EQ(*original, "rain");
    EXPECT_EQ(*copy, "rain and wind");

    copy = original;  // onto a present value
    EXPECT_EQ(copy, original);
    // Equal contents would also hold if both shared one string; the differing addresses show that
    // each owns its own.
    EXPECT_NE(&*copy, &*original);
    BoxedNote empty;
    copy = empty;
    EXPECT_FALSE(copy);
    copy = original;  // onto an empty one
    EXPECT_EQ(*copy, "rain");
    const BoxedNote& same = copy;
    // Self-assignment: freeing the old value before copying from the source would lose "rain"
    // here.
    copy = same;
    EXPECT_EQ(*copy, "rain");

    copy = Note{"snow"};
    EXPECT_EQ(*copy, "snow");
    copy = Note{};
    EXPECT_FALSE(copy);
    copy = "hail";
    EXPECT_EQ(*copy, "hail");
    // Empty braces must mean no value, not a present empty string.
    copy = {};
    EXPECT_FALSE(copy);
    copy = std::string("fog");
    copy = std::nullopt;
    EXPECT_FALSE(copy);
}

TEST(HeapOptional, MovesHandOverTheValueAndLeaveTheSourceEmpty) {
    BoxedNote source = std::string(100, 'x');
    // This is the address of the string object, not of its characters, so it stays the same only
    // if the move passes on the allocation itself.
    const std::string* value = &*source;
    BoxedNote moved = std::move(source);
    EXPECT_EQ(&*moved, value);
    // A moved-from std::optional would still hold a value, so here the two types differ.
    EXPECT_FALSE(source);  // NOLINT(bugprone-use-after-move): the empty state is what is checked

    BoxedNote target = std::string("old");
    target = std::move(moved);
    EXPECT_EQ(&*target, value);

    Note out = *std::move(target);
    EXPECT_EQ(out, std::string(100, 'x'));
}

TEST(HeapOptional, ConvertsToAndFromStdOptional) {
    const BoxedNote boxed = Note{"rain"};
    const Note copy = boxed;
    EXPECT_EQ(copy, Note{"rain"});
    const Note none = BoxedNote{};
    EXPECT_FALSE(none);

    Note source{"snow"};
    BoxedNote fromMoved = std::move(source);
    EXPECT_EQ(fromMoved, "snow");
}

TEST(HeapOptional, EmplaceResetSwapAndAccess) {
    HeapOptional<std::vector<int>> numbers;
    // The arguments go to the vector's constructor as a count and a value: three sevens, not the
    // two elements 3 and 7.
    numbers.emplace(3, 7);
    EXPECT_EQ(*numbers, (std::vector<int>{7, 7, 7}));
    numbers->push_back(1);
    EXPECT_EQ(numbers.value().size(), 4u);
    // Without arguments the four numbers give way to an empty vector, which still counts as
    // present.
    EXPECT_EQ(numbers.emplace().size(), 0u);
    EXPECT_TRUE(numbers);

    HeapOptional<std::vector<int>> other;
    numbers.swap(other);
    EXPECT_FALSE(numbers);
    EXPECT_TRUE(other);
    other.reset();
    EXPECT_FALSE(other);
}

// A record holding HeapOptional members reads and writes the same text as one holding
// std::optional, whether the text is streamed or built as a document first.
template <template <class> class Optional>
struct Stop {
    std::string city;
    Optional<std::string> note;
    Optional<std::vector<std::int64_t>> days;
    // Absent entries can also sit inside the array, where each has to keep its place.
    std::vector<Optional<std::int64_t>> marks;

    static Stop fromJson(const Json& json, const JsonPath& path) {
        JsonObjectReader r(json, path);
        Stop stop;
        stop.city = r.required<std::string>("city");
        stop.note = r.optional<std::string>("note");
        stop.days = r.optional<std::vector<std::int64_t>>("days");
        stop.marks = r.defaulted<std::vector<Optional<std::int64_t>>>("marks", {});
        return stop;
    }
    // Compares member by member, so the round trip below also relies on HeapOptional's own
    // equality.
    bool operator==(const Stop&) const = default;
};

template <template <class> class Optional>
void to_json(Json& json, const Stop<Optional>& stop) {
    JsonObjectWriter w(json);
    w.put("city", stop.city);
    w.putIfPresent("note", stop.note);
    w.putIfPresent("days", stop.days);
    w.put("marks", stop.marks);
}

template <class T>
using StdOptional = std::optional<T>;

TEST(HeapOptional, JsonTextIsThatOfStdOptional) {
    // Between them the records cover absent members, an absent mark before a 4, and the present
    // values "" and 0, which must not pass for absent.
    const std::array<Stop<StdOptional>, 3> stops{
        Stop<StdOptional>{"paris", std::nullopt, std::nullopt, {}},
        Stop<StdOptional>{"oslo", "fjord", std::nullopt, {std::nullopt, 4}},
        Stop<StdOptional>{"lima", "", std::vector<std::int64_t>{1, 2}, {0}},
    };
    for (const Stop<StdOptional>& stop : stops) {
        // The two vectors of marks have different element types, so the range is given by
        // iterators and each mark is converted singly.
        const Stop<HeapOptional> boxed{
            stop.city, stop.note, stop.days, {stop.marks.begin(), stop.marks.end()}};
        const std::string text = encodeJsonText(stop);
        SCOPED_TRACE(text);
        EXPECT_EQ(encodeJsonText(boxed), text);
        EXPECT_EQ(dumpJson(Json(boxed)), text);
        EXPECT_EQ(decodeJsonText<Stop<HeapOptional>>(text), boxed);
    }
}

}  // namespace

}  // namespace roam
