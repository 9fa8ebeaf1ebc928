// savings.h: an account that earns a fixed rate.
#ifndef SAVINGS_H
#define SAVINGS_H

#include "account.h"

/*@Description A savings account: it earns interest at a yearly rate
    and allows no more than a few withdrawals a month. */
class Savings : public Account {
public:
    /*@Method Makes a savings account earning rate hundredths of a
        percent a year. */
    Savings(int owner, int rate);
    /*@Method Refuses the withdrawal once the month's limit is reached. */
    int withdraw(long amount);
    /*@Method The balance times the rate. */
    long interest();
    /// The yearly rate, in hundredths of a percent.
    /// Never negative.
    int yearlyRate();
private:
    int rate;        ///< Hundredths of a percent a year.
    /*@Data Withdrawals made this month. */
    int withdrawals;
};

#endif
