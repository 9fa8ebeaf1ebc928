// savings.cpp: interest and the withdrawal limit of savings accounts.
#include "savings.h"
defineClass(Savings,Account)

static const int monthlyLimit = 3;

Savings::Savings(int number, int yearly)
    : Account(number)
{
    rate = yearly;
    withdrawals = 0;
}

int Savings::withdraw(long amount)
{
    if (withdrawals >= monthlyLimit)
        return 0;
    if (!Account::withdraw(amount))
        return 0;
    withdrawals++;
    return 1;
}

long Savings::interest()
{
    return balance * rate / 10000;
}

int Savings::yearlyRate()
{
    return rate;
}
