#include "editor/RefreshClock.h"

#include <algorithm>

RefreshClock::~RefreshClock() { stopTimer(); }

void RefreshClock::add (Client& client)
{
    clients.push_back (&client);
    if (!isTimerRunning())
        startTimer (intervalMs);
}

void RefreshClock::remove (Client& client)
{
    std::replace (clients.begin(), clients.end(), &client, static_cast<Client*> (nullptr));
    if (!ticking)
        compact();
}

void RefreshClock::compact()
{
    clients.erase (std::remove (clients.begin(), clients.end(), nullptr), clients.end());
    if (clients.empty())
        stopTimer();
}

void RefreshClock::timerCallback()
{
    // A client may close the last editor during its tick: the clock lives on
    // until the tick is over.
    const juce::SharedResourcePointer<RefreshClock> keepAlive;
    ticking = true;
    // Clients that join during the tick wait for the next one.
    const auto count = clients.size();
    for (size_t i = 0; i < count; ++i)
        if (auto* client = clients[i])
            client->timerCallback();
    ticking = false;
    compact();
}

RefreshClock::Client::~Client() { stopRefreshing(); }

void RefreshClock::Client::startRefreshing()
{
    if (registered)
        return;
    clock->add (*this);
    registered = true;
}

void RefreshClock::Client::stopRefreshing()
{
    if (!registered)
        return;
    clock->remove (*this);
    registered = false;
}
