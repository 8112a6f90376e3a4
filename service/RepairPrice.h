#pragma once

// The price a repair report asks the client for, against what the repair cost.
namespace RepairPrice {

enum class Question {
    None, // stored without asking
    ZeroPrice, // "Стойността към клиента е нула ..."
    BelowCost, // "Стойността към клиента е по-малка от стойността на ремонта ..."
};

// What the operator must confirm before a report with these amounts is
// stored: `suma` to the client, `toService` to an external service (0 for the
// own one), `innerValue` the shop's own work.
Question questionFor(double suma, double toService, double innerValue);

} // namespace RepairPrice
