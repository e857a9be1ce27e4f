#pragma once
// One shape for every page command, the application's and the facilities':
// a row {name, thread, handler}. A handler is a plain function of typed
// arguments returning std::expected<T, std::string>; the row declares which
// arguments it reads, and the dispatcher reads them in order, runs the
// function on the row's thread and answers the call exactly once: with the
// value, the error text, the first argument error, or an internal error when
// the function throws.
//
//   {"read_file", fw::Thread::worker, fw::handler(read_file_reply, fw::arg::text("path"))},
//   {"get_initial_file", fw::Thread::main, take_initial_file},  // fn(const fw::Call&)
//
// Results: json as it is; void as null; a byte vector as bytes (json::binary);
// any other value through json's converters.
#include "framework/app.hpp"
#include "framework/args.hpp"

#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace fw {

enum class Thread { main, worker };

using Reply = std::expected<json, std::string>;

// What a handler may take besides its page arguments (its first parameter,
// when it wants it).
struct Call {
  App& app;
  const Invocation& invocation;
  Window* window = nullptr;  // the calling window, for facility operations on the main thread

  const std::string& window_label() const noexcept { return invocation.window_label(); }
  const json& args() const noexcept { return invocation.args(); }
};

// Returned by a handler that answers later through an Answer it made (a
// dialog's response, a window built on the main thread).
struct Later {};

// Answers one call, once; copies share the call.
class Answer {
 public:
  explicit Answer(const Call& call) : inv_(call.invocation) {}
  void operator()(const Reply& r) const { r ? inv_.resolve(*r) : inv_.reject(r.error()); }

 private:
  Invocation inv_;
};

namespace detail {

template <class T>
struct is_expected : std::false_type {};
template <class T>
struct is_expected<std::expected<T, std::string>> : std::true_type {};

template <class R>
void send(const Invocation& inv, R&& r) {
  using V = std::remove_cvref_t<R>;
  if constexpr (std::same_as<V, Later>) {
  } else if constexpr (is_expected<V>::value) {
    using T = typename V::value_type;
    if (!r) return inv.reject(std::move(r.error()));
    if constexpr (std::is_void_v<T>)
      inv.resolve(nullptr);
    else if constexpr (std::same_as<T, std::vector<std::uint8_t>>)
      inv.resolve(json::binary(std::move(*r)));
    else if constexpr (std::same_as<T, json>)
      inv.resolve(*r);
    else
      inv.resolve(json(std::move(*r)));
  } else {
    static_assert(is_expected<V>::value, "a handler returns std::expected<T, std::string> or fw::Later");
  }
}

template <class F, class... V>
decltype(auto) invoke(const Call& call, const F& fn, V&&... v) {
  if constexpr (std::is_invocable_v<const F&, const Call&, V...>)
    return fn(call, std::forward<V>(v)...);
  else
    return fn(std::forward<V>(v)...);
}

// Reads each argument in the row's order; the first that fails answers the
// call and the later ones are not looked at.
template <class F, class... Spec>
void run(const Call& call, const F& fn, const std::tuple<Spec...>& specs) {
  Args args(call.invocation);
  std::tuple<std::optional<typename Spec::value_type>...> values;
  std::string error;
  bool read = [&]<std::size_t... I>(std::index_sequence<I...>) {
    return ([&] {
      auto v = std::get<I>(specs).read(args);
      if (!v) {
        error = std::move(v.error());
        return false;
      }
      std::get<I>(values).emplace(std::move(*v));
      return true;
    }() && ...);
  }(std::index_sequence_for<Spec...>{});
  if (!read) return call.invocation.reject(std::move(error));
  std::apply([&](auto&... v) { send(call.invocation, invoke(call, fn, std::move(*v)...)); }, values);
}

}  // namespace detail

class Handler {
 public:
  Handler() = default;
  // A function of no page arguments: fn() or fn(const Call&).
  template <class F>
    requires(!std::same_as<std::remove_cvref_t<F>, Handler> && std::copy_constructible<F>)
  Handler(F fn) : run_([fn = std::move(fn)](const Call& call) { detail::run(call, fn, std::tuple<>{}); }) {}

  void operator()(const Call& call) const { run_(call); }
  explicit operator bool() const noexcept { return bool(run_); }

 private:
  template <class F, class... Spec>
  friend Handler handler(F fn, Spec... spec);
  struct Raw {};
  Handler(Raw, std::function<void(const Call&)> run) : run_(std::move(run)) {}

  std::function<void(const Call&)> run_;
};

// A function of the page arguments that the argument readers declare, in their order.
template <class F, class... Spec>
Handler handler(F fn, Spec... spec) {
  return Handler(Handler::Raw{}, [fn = std::move(fn), specs = std::tuple<Spec...>(std::move(spec)...)](const Call& call) {
    detail::run(call, fn, specs);
  });
}

// The argument kinds a row may declare, each read by its key.
namespace arg {

template <class T, std::expected<T, std::string> (Args::*Read)(std::string_view) const>
struct reader {
  using value_type = T;
  explicit reader(std::string_view k) : key(k) {}
  std::expected<T, std::string> read(const Args& a) const { return (a.*Read)(key); }
  std::string_view key;
};
using text = reader<std::string, &Args::text>;
// The string without a copy: valid while the handler runs.
using text_view = reader<std::string_view, &Args::text_view>;
using optional_text = reader<std::optional<std::string>, &Args::optional_text>;
using boolean = reader<bool, &Args::boolean>;
using u16 = reader<std::uint16_t, &Args::u16>;
using bytes = reader<std::vector<std::uint8_t>, &Args::bytes>;
using any = reader<json, &Args::any>;

// A member read by a function returning std::expected<T, reason>.
template <class F>
struct custom {
  using value_type = typename std::invoke_result_t<const F&, const json&>::value_type;
  custom(std::string_view k, F f) : key(k), read_member(std::move(f)) {}
  std::expected<value_type, std::string> read(const Args& a) const { return a.custom(key, read_member); }
  std::string_view key;
  F read_member;
};

}  // namespace arg

struct Command {
  std::string name;
  Thread thread;
  Handler handler;
};

// Runs one row for a call: at once on the main thread, or as a task on the
// worker pool. `caller` is the calling window (facility operations).
void run_command(App& app, const Command& row, Invocation inv, Window* caller = nullptr);

// Finds the call's name in the table (the whole name, byte for byte) and runs
// its row; false when no row has that name.
bool dispatch(App& app, std::span<const Command> table, Invocation&& inv);

// The application's command handler over one table (Builder::invoke_handler).
CommandHandler command_handler(std::span<const Command> table);

}  // namespace fw
