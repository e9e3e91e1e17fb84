// Quarter-day catalogue: the influence of the birth day's place within its
// quarter. The prose is Vurizazo's own. Entry 10 ends with a space after its full
// stop, so two copies of it run on with two spaces between them.

#include "catalogues/quarter_day_catalogue.h"

#include <array>

namespace {

const std::array kQuarterDayCatalogue = std::to_array<QuarterDayEntry>({
    {1, "Особый уклад жизни и дела, который увенчает человека лаврами победителя, за что бы он ни взялся."},
    {2, "Дар сводить воедино мудрость и опыт, добытые на разных путях."},
    {3, "Умение с толком множить знания и утверждать правый закон."},
    {4, "Милосердие к людям и сострадание к их скорби."},
    {5, "Возможность постичь ремесла, природу и др., но вместе с тем страх перед знаниями."},
    {6, "Удача во всяком начинании и красота души и тела."},
    {7, "Неуемное стремление к победе правды над ложью."},
    {8, "Почести, которые судьба воздает, когда цель достигнута."},
    {9, "Прочная опора на первых шагах в любом учении и познании."},
    {10, "Способность перенимать знание старших и, бережно храня древнюю мудрость, творить на ее почве новое. "},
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
