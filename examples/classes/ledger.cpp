// ledger.cpp: totals over the accounts of a ledger.
#include "ledger.h"
#include "savings.h"
defineTopClass(Ledger)

Ledger::Ledger(int size)
{
    accounts = new Account*[size];
    count = 0;
    room = size;
}

int Ledger::add(Account* account)
{
    if (count == room)
        return 0;
    accounts[count++] = account;
    return 1;
}

long Ledger::total()
{
    long sum = 0;
    for (int i = 0; i < count; i++)
        sum += accounts[i]->balance;
    return sum;
}

/*@Note Savings accounts count with their own rate, every other
    account with what its class says. */
long Ledger::yearlyInterest()
{
    long sum = 0;
    for (int i = 0; i < count; i++)
        sum += accounts[i]->interest();
    return sum;
}
