// Stack.hpp: a template written wholly in its header.
#ifndef STACK_HPP
#define STACK_HPP

#include <vector>

/// A stack of values of any type.
template <typename T>
class Stack {
public:
    /// Puts a value on top.
    void push(const T& value) { items.push_back(value); }
    /// The number of values held.
    std::size_t size() const { return items.size(); }

private:
    std::vector<T> items;
};

#endif
