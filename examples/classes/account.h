// account.h: the base of every kind of account.
#ifndef ACCOUNT_H
#define ACCOUNT_H

/*@Description An amount of money kept for one owner. Deposits and
    withdrawals change the balance; each kind of account says how it
    earns interest. */
class Account {
public:
    /*@Method Makes an empty account for the owner number owner. */
    Account(int owner);
    /*@Method Adds amount to the balance; returns 0 when amount is
        not positive, else 1. */
    int deposit(long amount);
    /*@Method Takes amount from the balance when the account allows it;
        returns 1 when it did, else 0. */
    virtual int withdraw(long amount);
    /*@Method The interest of one year, in cents. */
    virtual long interest() = 0;
    //! The owner's number, as given when the account was opened.
    int ownerNumber();
    friend int sameOwner(const Account& a, const Account& b);
    /*@Note The balance is kept in cents, never in a floating type. */
    long balance;
protected:
    /*@Data The owner's number. */
    int owner;
};

#endif
