#pragma once
// Names of the sixteen heavenly halls in the genitive, as the readings use them
// ("Чертог Девы"). Halls 2k-1 and 2k form pair k.

#include <array>
#include <string_view>

namespace catalogues {

inline constexpr std::array<std::string_view, 16> kHallNames{
    "Девы", "Вепря", "Щуки", "Лебедя", "Змия", "Ворона", "Медведя", "Бусла",
    "Волка", "Лисы", "Тура", "Лося", "Финиста", "Коня", "Орла", "Раса",
};

}  // namespace catalogues
