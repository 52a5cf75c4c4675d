#include "history/History.h"

void THistory::Add(TSnapshot snapshot)
{
    auto kept = std::make_shared<TSnapshot>(std::move(snapshot));
    FFootprint += kept->Footprint();
    FSnapshots.push_front(std::move(kept));
    Trim();
}

void THistory::SetBudget(std::uint64_t budget)
{
    FBudget = budget;
    Trim();
}

// The newest gives up its bytes last: it is what the list shows, and holds
// them anyway. Rows go only after every older snapshot's bytes have gone.
void THistory::Trim()
{
    auto giveUp = [this](TSnapshot& snapshot) {
        FFootprint -= snapshot.Footprint();
        snapshot.GiveUpBytes();
        FFootprint += snapshot.Footprint();
    };
    for (auto oldest = FSnapshots.rbegin(); FFootprint > FBudget && oldest + 1 < FSnapshots.rend(); ++oldest)
        giveUp(**oldest);
    auto forgetOldest = [this] {
        FFootprint -= FSnapshots.back()->Footprint();
        FSnapshots.pop_back();
    };
    while (FFootprint > FBudget && FSnapshots.size() > 1)
        forgetOldest();
    if (FFootprint > FBudget && !FSnapshots.empty())
        giveUp(*FSnapshots.front());
    if (FFootprint > FBudget && !FSnapshots.empty())
        forgetOldest();
}
