// The library's reading of one date: the window's calculate command without the
// window. A fresh record goes through ComputeReckoning and the five catalogue
// routines in the window's order (the hall-pair routine finds the hall), each
// routine writing into a panel that only collects text.

#include "vurizazo/reading.h"

#include "catalogues/hall_catalogue.h"
#include "catalogues/hall_names.h"
#include "catalogues/hall_pair_catalogue.h"
#include "catalogues/quarter_catalogue.h"
#include "catalogues/quarter_day_catalogue.h"
#include "catalogues/year_catalogue.h"
#include "numbers.h"
#include "reckoning/reckoning.h"

namespace vurizazo {
namespace {

// A panel that keeps what the routines insert; with nothing inserted the
// reading is absent rather than empty.
class CollectingPanel final : public ReadingPanel {
public:
    void SetSelText(std::string_view text) override { text_.append(text); inserted_ = true; }
    std::optional<std::string> Take() { return inserted_ ? std::optional(std::move(text_)) : std::nullopt; }

private:
    std::string text_;
    bool inserted_ = false;
};

template <typename Routine, typename Record>
std::optional<std::string> Collect(Routine routine, Record& record) {
    CollectingPanel panel;
    routine(panel, record);
    return panel.Take();
}

// The numbers, month and hall of a record that ComputeReckoning and FindHall
// have been through.
Reading NumbersOf(const TReckoning& r) {
    Reading reading;
    reading.day = r.BirthDay;
    reading.month = r.BirthMonth;
    reading.year = r.BirthYear;
    reading.quarter_day = r.QuarterDay;
    reading.slav_month = r.SlavMonth;
    reading.circle_year = r.CircleYear;
    reading.smzh_year = r.SmzhYear;
    reading.cycle_year = r.CycleYear;
    reading.quarter = r.Quarter;
    reading.before_new_year = r.BeforeNewYear;
    reading.slav_day = r.SlavDay;
    if (r.SlavMonth >= 1 && r.SlavMonth <= int(catalogues::kMonthNames.size())) {
        reading.month_name = catalogues::kMonthNames[std::size_t(r.SlavMonth - 1)];
    }
    // A fresh record's hall stays 0 unless FindHall placed the day in one.
    if (r.Hall >= 1 && r.Hall <= int(catalogues::kHallNames.size())) {
        reading.hall = Hall{r.Hall, catalogues::kHallNames[std::size_t(r.Hall - 1)], (r.Hall + 1) / 2};
    }
    return reading;
}

TReckoning Record(std::int32_t day, std::int32_t month, std::int32_t year) {
    TReckoning r;
    r.BirthDay = day;
    r.BirthMonth = month;
    r.BirthYear = year;
    ComputeReckoning(r);
    return r;
}

}  // namespace

Reading ReadDate(std::int32_t day, std::int32_t month, std::int32_t year) {
    TReckoning r = Record(day, month, year);
    Texts texts;
    texts.year = Collect(ShowYearTraits, r);
    texts.hall_pair = Collect(ShowHallPairTraits, r);   // finds the hall
    texts.quarter = Collect(ShowQuarterTraits, r);
    texts.hall = Collect(ShowHallTraits, r);
    texts.quarter_day = Collect(ShowQuarterDayTraits, r);
    Reading reading = NumbersOf(r);
    reading.texts = std::move(texts);
    return reading;
}

namespace detail {

Reading ReadNumbers(std::int32_t day, std::int32_t month, std::int32_t year) {
    TReckoning r = Record(day, month, year);
    FindHall(r);   // as the hall-pair routine does in ReadDate
    return NumbersOf(r);
}

}  // namespace detail

const char* Version() { return VURIZAZO_VERSION_STRING; }

}  // namespace vurizazo
