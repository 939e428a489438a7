// The checks of the surface tests: each throws a CheckFailed naming what
// differed, which the googletest driver reports.
using System;
using System.Collections.Generic;

namespace SurfaceTests {
    public sealed class CheckFailed : Exception {
        public CheckFailed(string text) : base(text) {}
    }

    public static class Check {
        public static void Eq<T>(T expected, T actual, string what) {
            if (!EqualityComparer<T>.Default.Equals(expected, actual))
                throw new CheckFailed(what + ": expected [" + expected + "], got [" + actual + "]");
        }
        public static void True(bool condition, string what) {
            if (!condition) throw new CheckFailed(what);
        }
        public static void Near(float expected, float actual, string what) {
            if (Math.Abs(expected - actual) > 1e-4f)
                throw new CheckFailed(what + ": expected " + expected + ", got " + actual);
        }
        // Runs `body`, which must throw E; gives "E: message".
        public static string Throws<E>(Action body, string what) where E : Exception {
            try {
                body();
            } catch (E e) {
                return e.GetType().Name + ": " + e.Message;
            } catch (Exception e) {
                throw new CheckFailed(what + ": expected " + typeof(E).Name + ", got " + e.GetType().Name + ": " + e.Message);
            }
            throw new CheckFailed(what + ": expected " + typeof(E).Name + ", nothing thrown");
        }
        // The same, with the message it must carry.
        public static void Throws<E>(Action body, string message, string what) where E : Exception {
            Eq(typeof(E).Name + ": " + message, Throws<E>(body, what), what);
        }
    }
}
