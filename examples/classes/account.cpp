// account.cpp: deposits and withdrawals common to all accounts.
#include "account.h"
defineTopAbstractClass(Account)

Account::Account(int number)
{
    balance = 0;
    owner = number;
}

int Account::deposit(long amount)
{
    if (amount <= 0)
        return 0;
    balance += amount;
    return 1;
}

int Account::ownerNumber()
{
    return owner;
}

/// @warning Compares owner numbers only, not the kinds of account.
int sameOwner(const Account& a, const Account& b)
{
    return a.owner == b.owner;
}

/*@Note The base account never lets the balance go below zero. */
int Account::withdraw(long amount)
{
    if (amount <= 0 || amount > balance)
        return 0;
    balance -= amount;
    return 1;
}
