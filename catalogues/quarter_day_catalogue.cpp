// Quarter-day catalogue: the influence of the birth day's place within its
// quarter. The prose is Vurizazo's own. Entry 10 ends with a space after its full
// stop, so two copies of it run on with two spaces between them.

#include "catalogues/quarter_day_catalogue.h"

#include <array>

namespace {

const std::array kQuarterDayCatalogue = std::to_array<QuarterDayEntry>({
    {1, "Особый склад жизни и деяний, с которым человек неизменно и во всем заслуживает венец победителя."},
    {2, "Дар сводить в одно целое самые разные виды мудрости и знания."},
    {3, "Разумное умножение знаний и добрых законов на благо всех."},
    {4, "Милосердие и сострадание к ближним и дальним."},
    {5, "Возможность постичь ремесла, природу и др., но вместе с тем страх перед знаниями."},
    {6, "Удача во всяком начинании и красота души и тела."},
    {7, "Неуемное стремление к победе правды над ложью."},
    {8, "Почести, которыми судьба награждает по достижении цели."},
    {9, "Прочная основа для начала любого учения и познания мира."},
    {10, "Способность учиться, бережно хранить древнюю мудрость и применять ее, созидая новое на благо людей. "},
});

}  // namespace

std::span<const QuarterDayEntry> QuarterDayCatalogue() { return kQuarterDayCatalogue; }

std::string DisplayedText(const QuarterDayEntry& entry) {
    std::string text = " ";
    text.append(std::to_string(entry.number)).append(" день - ").append(entry.prose);
    return text;
}

void ShowQuarterDayTraits(ReadingPanel& panel, const TReckoning& r) {
    for (const QuarterDayEntry& entry : kQuarterDayCatalogue) {
        if (entry.number == r.QuarterDay) panel.SetSelText(DisplayedText(entry));
    }
}
