#include "loop/binary128_functions.h"

#include "loop/binary128_significand.h"
#include "numbers/bit_cast.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

// The products of the double-double arithmetic are exact either way: by the
// fused multiply-add where the processor has one, by Veltkamp's split where
// it has none (the library's fma is exact there too, but far slower). On
// amd64 the processor is asked once, the functions being compiled twice.
#if defined(__FP_FAST_FMA)
#define TORVEX_FUSED_ALWAYS 1
#else
#define TORVEX_FUSED_ALWAYS 0
#endif
#if !TORVEX_FUSED_ALWAYS && defined(__x86_64__) && defined(__GNUC__)
#define TORVEX_FUSED_WHERE_PRESENT 1
#define TORVEX_INLINED [[gnu::always_inline]] inline
#define TORVEX_FUSED_TARGET [[gnu::target("fma")]]
#else
#define TORVEX_FUSED_WHERE_PRESENT 0
#define TORVEX_INLINED inline
#define TORVEX_FUSED_TARGET
#endif

namespace torvex::binary128 {

namespace {

// A double-double: the value hi + lo, |lo| at most half an ulp of hi.
struct Pair {
  double hi;
  double lo;
};

Pair twoSum(double a, double b) {
  double s = a + b;
  double bPart = s - a;
  return {s, (a - (s - bPart)) + (b - bPart)};
}

Pair fastTwoSum(double a, double b) {  // |a| >= |b|
  double s = a + b;
  return {s, b - (s - a)};
}

// a * b exactly: p and a * b - p, by the fused multiply-add or by Dekker's
// product with Veltkamp's split, the same pair.
template <bool kFused>
TORVEX_INLINED Pair twoProduct(double a, double b) {
  double p = a * b;
  if constexpr (kFused) return {p, std::fma(a, b, -p)};
  constexpr double kSplit = 134217729.0;  // 2^27 + 1
  double t = kSplit * a;
  double aHi = t - (t - a), aLo = a - aHi;
  t = kSplit * b;
  double bHi = t - (t - b), bLo = b - bHi;
  return {p, ((aHi * bHi - p) + aHi * bLo + aLo * bHi) + aLo * bLo};
}

Pair add(Pair a, Pair b) {
  Pair s = twoSum(a.hi, b.hi);
  Pair t = twoSum(a.lo, b.lo);
  s = fastTwoSum(s.hi, s.lo + t.hi);
  return fastTwoSum(s.hi, s.lo + t.lo);
}

template <bool kFused>
TORVEX_INLINED Pair multiply(Pair a, Pair b) {
  Pair p = twoProduct<kFused>(a.hi, b.hi);
  return fastTwoSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

Pair pairOf(Quad q) {
  double hi = static_cast<double>(q);
  return {hi, static_cast<double>(q - hi)};
}

// The reduction: m in [0.75, 1.5) is taken to m * r - 1 with r close to
// 1 / m, one of 192 values with 12 significant bits (1 itself around 1), and
// ln m = ln(m r) - ln r.
constexpr int kEntries = 192;

// -ln r for each r of the reduction, and 2^(j/64) for j = -32 to 32, each the
// double-double nearest the exact value (computed with MPFR at 1000 bits).
constexpr std::array<Pair, kEntries> kMinusLnReciprocal = {{
    {-0x1.23e5398b931dp-2, -0x1.d3331000bcafep-56},
    {-0x1.1e9e3678891f4p-2, -0x1.51d6e1f04c8fbp-56},
    {-0x1.195033b43fa99p-2, -0x1.c666783d93b26p-56},
    {-0x1.142bfeb9a0474p-2, 0x1.9e7a4a75619eep-56},
    {-0x1.0ed005f657da4p-2, -0x1.c56bd2abfe82ap-56},
    {-0x1.099e371c0bc82p-2, 0x1.9f2684d93ab38p-59},
    {-0x1.0465a08154ffap-2, 0x1.05f0ad83878e2p-56},
    {-0x1.feb0233e607ccp-3, -0x1.6e32d5e8c707fp-57},
    {-0x1.f488311d1b493p-3, 0x1.058a0d0c0c448p-57},
    {-0x1.ea5349e23ac0ep-3, 0x1.b2ce30cd2d061p-58},
    {-0x1.e0114c533197fp-3, 0x1.4990bcaac412fp-59},
    {-0x1.d627d7c1b2da7p-3, 0x1.41d2fa017c9e1p-57},
    {-0x1.cc320c0176502p-3, -0x1.039a653793a85p-57},
    {-0x1.c22fca31887ddp-3, -0x1.58817bad161d4p-64},
    {-0x1.b820f2fc7e508p-3, -0x1.77bcc3821db0fp-57},
    {-0x1.ae05669628825p-3, -0x1.b09879b60e908p-58},
    {-0x1.a4454820d19fap-3, 0x1.89c33fab39712p-58},
    {-0x1.9a7938d209947p-3, -0x1.63756352dcf6dp-57},
    {-0x1.90a11b46b9b56p-3, -0x1.01375545b6e9ap-63},
    {-0x1.8726935acac62p-3, -0x1.764c6465f6264p-57},
    {-0x1.7d36832b8f0e3p-3, 0x1.74cf74e521faap-58},
    {-0x1.73a4d01722e5cp-3, 0x1.9403e4d3a5052p-57},
    {-0x1.6a079d0f7aad2p-3, 0x1.eedcbac2a7f18p-62},
    {-0x1.60ca8fe8858afp-3, -0x1.2287fa61504fp-57},
    {-0x1.57168c4aff0e6p-3, 0x1.2e7b6fdae802cp-58},
    {-0x1.4dc378969b1c1p-3, -0x1.ad9bb79187618p-58},
    {-0x1.446579dc223dep-3, 0x1.c2a5423d9a9f7p-57},
    {-0x1.3afc766c1e21p-3, 0x1.2bf469fab63cap-58},
    {-0x1.3188543c098a1p-3, -0x1.51c0051368273p-58},
    {-0x1.2877bbc0b6ba6p-3, 0x1.7205e9247dde8p-60},
    {-0x1.1f5cd21a0d938p-3, -0x1.14d5ddc4da66ep-57},
    {-0x1.16377fb124192p-3, 0x1.e540be89c1eaap-59},
    {-0x1.0d07ac9dcbcf8p-3, 0x1.3bdf113483a79p-57},
    {-0x1.03cd40a51ac0dp-3, -0x1.2f3828ce0d1ffp-57},
    {-0x1.f510466fd80bfp-4, -0x1.b95ae75fde97ep-58},
    {-0x1.e353fec9a2699p-4, 0x1.84447930b489ep-62},
    {-0x1.d183f87ea737cp-4, -0x1.46a84404a2c41p-58},
    {-0x1.bfa007672aa23p-4, 0x1.745a21d1323b7p-58},
    {-0x1.ada7fec6ac801p-4, -0x1.01a5d7c4daf48p-59},
    {-0x1.9b9bb14949167p-4, 0x1.cdb2f79dfe743p-59},
    {-0x1.8a6377a915c29p-4, 0x1.1296e6f9d7a43p-58},
    {-0x1.7918a1bf981d6p-4, -0x1.11d0f40e3571p-59},
    {-0x1.67bb0726ec0fcp-4, 0x1.b692c214ddbecp-58},
    {-0x1.564a7ef514311p-4, -0x1.9517cbf10719p-59},
    {-0x1.44c6dfb9b7606p-4, -0x1.75f0688514f9bp-58},
    {-0x1.332fff7bd1f18p-4, -0x1.41527a4ec5456p-59},
    {-0x1.22743457a9c8ep-4, 0x1.4bdf5146181b1p-58},
    {-0x1.10b75afd660c6p-4, -0x1.7330e591f579p-60},
    {-0x1.ffae9119b9303p-5, -0x1.ba13162a9c446p-60},
    {-0x1.ddcaadb46ef1bp-5, -0x1.09ab6f79cf161p-62},
    {-0x1.bbc2bfc44f417p-5, -0x1.e5bafa0943c21p-60},
    {-0x1.99967a4f2b1c8p-5, -0x1.976b97544edd3p-59},
    {-0x1.792e93e5199edp-5, 0x1.a883781558c79p-59},
    {-0x1.56bac43ed7f9ap-5, 0x1.5c8202e48debep-61},
    {-0x1.360ebf5d83765p-5, -0x1.9281d2d2c97b2p-59},
    {-0x1.15413ca0e72a8p-5, 0x1.b1d2c1c45ef5ep-59},
    {-0x1.e8a3ee30cdcacp-6, -0x1.7086b1c00b395p-63},
    {-0x1.a68151fb5c04ap-6, 0x1.080ed414e3611p-64},
    {-0x1.641a176270d6fp-6, -0x1.8ca45dca6d9e5p-60},
    {-0x1.216daf6d9321ap-6, 0x1.87ca4f815f331p-60},
    {-0x1.c4db352e6d472p-7, 0x1.f0d97312e07a1p-61},
    {-0x1.3e7295d25a7d9p-7, 0x1.ff29a11443a06p-65},
    {-0x1.7ee11ebd82e94p-8, 0x1.61e96e2fc5d9p-62},
    {0, 0},
    {0, 0},
    {0x1.8121214586b54p-8, 0x1.c14b9f9377a1dp-65},
    {0x1.41929f96832fp-7, -0x1.c5517f64bc223p-61},
    {0x1.bafb16b74919bp-7, 0x1.8077d52fb696ap-64},
    {0x1.1e7d80b1fbf41p-6, 0x1.041a1af666c2ep-62},
    {0x1.5ba9a5d9ac039p-6, 0x1.dc27046bc55d7p-60},
    {0x1.99107b63b81e1p-6, 0x1.846d971733d21p-61},
    {0x1.dad06ca02682fp-6, 0x1.f2b1523f583f1p-60},
    {0x1.0c58fa19dfaaap-5, -0x1.d158b17912f05p-59},
    {0x1.2b67c571a29d3p-5, -0x1.cd3a8a625a508p-59},
    {0x1.487fceb8b26eep-5, -0x1.314ed9fac5e63p-59},
    {0x1.67c94f2d4bb58p-5, 0x1.0413e6505e603p-59},
    {0x1.873184bc09592p-5, -0x1.6ee2e4edc9fc9p-62},
    {0x1.a49da08d3ffa4p-5, -0x1.817dbff460203p-59},
    {0x1.c441e06f72a9ep-5, 0x1.f49850d154acap-60},
    {0x1.e1e6713606d07p-5, -0x1.86909d7c4a7fap-59},
    {0x1.ffa6911ab9301p-5, -0x1.cd9f1f95c2eedp-59},
    {0x1.0ec139c5da601p-4, -0x1.b81ab1428cda6p-58},
    {0x1.1dbd2643d190bp-4, 0x1.26cbbe249fc08p-59},
    {0x1.2cc7284fe5f1cp-4, 0x1.7a1966544f879p-58},
    {0x1.3bdf5a7d1ee64p-4, 0x1.7a976d3b5b45fp-59},
    {0x1.49f054cd1872p-4, -0x1.33dcfb084e2c8p-59},
    {0x1.59242ff043d37p-4, -0x1.40a6c6742cf97p-58},
    {0x1.674f089365a7ap-4, -0x1.9acd8b33f8fdcp-58},
    {0x1.769ef2c6b568dp-4, 0x1.d8c73b6a54f28p-58},
    {0x1.84e40992a480bp-4, -0x1.f1a2a94bc175dp-58},
    {0x1.9335e5d594989p-4, -0x1.478a85704ccb7p-58},
    {0x1.a1949e8050083p-4, 0x1.d4593857661cdp-61},
    {0x1.b0004ac1a86acp-4, -0x1.a3f203532d362p-60},
    {0x1.be79020757086p-4, 0x1.98a6fb7b0dba2p-58},
    {0x1.ccfedbfee13a8p-4, 0x1.197f3892ad2bap-59},
    {0x1.db91f09680dfep-4, 0x1.6102b6bc4a773p-61},
    {0x1.e911d663ba274p-4, -0x1.f1cc3363389fp-59},
    {0x1.f7be9fedbfde6p-4, -0x1.74acacef185fbp-61},
    {0x1.02ab352ff25f4p-3, -0x1.9ca2a964d5002p-57},
    {0x1.0a0ea2164af01p-3, -0x1.5a4f00a6d6cfdp-58},
    {0x1.10e6a437247b7p-3, -0x1.4c0e1266b0ad7p-57},
    {0x1.17c4862a78dfdp-3, -0x1.e2c7d6808794bp-57},
    {0x1.1ea8520e8e6abp-3, 0x1.764657752e7d9p-61},
    {0x1.2625d1e6ddf57p-3, -0x1.2c5e13c7b03d6p-57},
    {0x1.2c81d0a59878fp-3, -0x1.6689aef246adcp-57},
    {0x1.33779819ae5e9p-3, 0x1.6173c35985d85p-62},
    {0x1.3a73730182cep-3, -0x1.a4904b1c831e1p-58},
    {0x1.41756c0220c82p-3, -0x1.b9347cab5fa35p-58},
    {0x1.487d8ddca5066p-3, 0x1.31798ee0598a6p-57},
    {0x1.4ef51f6466de4p-3, 0x1.e90e466a992d4p-59},
    {0x1.56092e02ba516p-3, 0x1.401a26765ec11p-59},
    {0x1.5c8bc079d828ap-3, 0x1.ab771f2a4ec63p-57},
    {0x1.6313a37335d76p-3, 0x1.05586f0ac97d8p-57},
    {0x1.6a399dabbd383p-3, 0x1.96332bd4b341fp-57},
    {0x1.70ccb9927bcf7p-3, 0x1.8baae587d9369p-58},
    {0x1.77654128f6127p-3, 0x1.2eb7c9a39efdfp-57},
    {0x1.7e033d66cd24dp-3, 0x1.52a2de3664f69p-61},
    {0x1.84a6b759f512fp-3, -0x1.0055bf0c11f3dp-57},
    {0x1.8b4fb826ff293p-3, 0x1.21a7c2fb622c9p-59},
    {0x1.91fe49096581bp-3, 0x1.39e61438633bep-57},
    {0x1.98b27353d7ce7p-3, -0x1.88f3fcae92c42p-62},
    {0x1.9ecf7d8f3142dp-3, 0x1.3f1867a23c90fp-58},
    {0x1.a58e729348f43p-3, 0x1.f5411546c2868p-58},
    {0x1.abb55c31693adp-3, -0x1.6b2bc53360abap-58},
    {0x1.b27f3ee67421cp-3, -0x1.b654063b02b47p-57},
    {0x1.b8b027fe249dep-3, 0x1.ad167109c9c07p-58},
    {0x1.bf851c067555fp-3, -0x1.c9810a959106ap-61},
    {0x1.c5c0254bf23a6p-3, -0x1.55184bd38a145p-59},
    {0x1.cc000c9db3c52p-3, 0x1.53d154280394fp-57},
    {0x1.d244d99c85674p-3, -0x1.3fcddbe24168p-59},
    {0x1.d92fd2b1383b6p-3, 0x1.472d4ee18fee2p-57},
    {0x1.df7f018ce772p-3, -0x1.0ddb409bbbf79p-62},
    {0x1.e5d32e2e9ce87p-3, -0x1.5ec7d8dac0adcp-57},
    {0x1.ec2c60824fbe9p-3, -0x1.ff33ec69adef7p-57},
    {0x1.f1e75fadf9bdep-3, 0x1.d4da27c093199p-57},
    {0x1.f84a32ead7c35p-3, 0x1.e3a67b3c6d777p-57},
    {0x1.feb2233ea07cdp-3, 0x1.8de00938b4c4p-61},
    {0x1.028f9c7035c1cp-2, 0x1.46160cceffeb2p-57},
    {0x1.05761cbf25f1fp-2, 0x1.b8639cf256f53p-56},
    {0x1.08b196753a123p-2, 0x1.2fe6d2b730bc5p-56},
    {0x1.0b9c8e32d1911p-2, 0x1.3a24823e5002fp-57},
    {0x1.0edd060b78081p-2, -0x1.92b49ef282b09p-57},
    {0x1.11cc830ebd9b4p-2, -0x1.50a7cfa34e2cfp-56},
    {0x1.1512088e66669p-2, -0x1.61e6a9ce4df56p-56},
    {0x1.180618ef18adfp-2, 0x1.003792c71a98p-56},
    {0x1.1afc59297024bp-2, 0x1.afacce1ffe363p-56},
    {0x1.1df4cc7cf242dp-2, 0x1.f822afbf1ca5bp-59},
    {0x1.20ef7630666d2p-2, -0x1.e65d6ad232b16p-59},
    {0x1.23ec5991eba49p-2, 0x1.bb75d1addf87p-60},
    {0x1.26eb79f70e869p-2, 0x1.95ee4c513255dp-56},
    {0x1.29ecdabcdfa04p-2, -0x1.898847bb7982fp-56},
    {0x1.2cf07f480a155p-2, -0x1.4fa89708c2b8fp-59},
    {0x1.2ff66b04ea9d4p-2, 0x1.2dabe191d1c94p-56},
    {0x1.32fea167a6d71p-2, -0x1.7f4fa572c6e95p-60},
    {0x1.360925ec44f5dp-2, -0x1.ac1976885e1d7p-56},
    {0x1.3915fc16c3c79p-2, -0x1.34c4e4e8363fep-57},
    {0x1.3bce0507acee9p-2, -0x1.e44dcc59f6cf8p-57},
    {0x1.3edf463c1683ep-2, 0x1.83d680d3c1084p-56},
    {0x1.419b423d5e8c7p-2, 0x1.0dbb243827392p-57},
    {0x1.44b0fb5af4f43p-2, -0x1.78c03c16b716dp-60},
    {0x1.4770f5f6b9fa6p-2, -0x1.e4932bf3ca2b4p-58},
    {0x1.4a8b341552b09p-2, 0x1.f8f437234349dp-57},
    {0x1.4d4f3908901ap-2, -0x1.4362b075df4b9p-57},
    {0x1.501528da1f968p-2, -0x1.4e4b582ca5df9p-57},
    {0x1.533624b59ca35p-2, -0x1.bc143c89ad43dp-57},
    {0x1.560030809c75ap-2, 0x1.6d4c2a8f11536p-57},
    {0x1.58cc2f91489f5p-2, -0x1.0602fd8ca6976p-60},
    {0x1.5b9a24a3bd662p-2, 0x1.01beceb8baffcp-57},
    {0x1.5e6a1279dbb7p-2, -0x1.89d59c1e18f42p-61},
    {0x1.613bfbdb596ap-2, 0x1.83c5841e04943p-56},
    {0x1.640fe395d1c02p-2, 0x1.b8a6dd66f4eebp-56},
    {0x1.66e5cc7cd61b4p-2, -0x1.210b9198e4a1ep-56},
    {0x1.69bdb969fef18p-2, 0x1.69e8d08d2c2a8p-57},
    {0x1.6c97ad3cfcfd9p-2, -0x1.2ae5e40e3dd48p-56},
    {0x1.6f73aadbaaab9p-2, -0x1.58f3d3b098825p-56},
    {0x1.7251b5321dc53p-2, -0x1.1b34a32d1907bp-56},
    {0x1.74d5aefd66d5cp-2, 0x1.acf66feb008b9p-58},
    {0x1.77b79922bd37ep-2, -0x1.b04eff76dc174p-57},
    {0x1.7a9b9889f19e2p-2, 0x1.77916fade2a1ap-56},
    {0x1.7d24cfd3b931cp-2, -0x1.54e3ce581a25p-57},
    {0x1.800cbf3ed1cc3p-2, 0x1.0514e76bd7019p-59},
    {0x1.82f6ccabaeb52p-2, 0x1.727537089b3bp-56},
    {0x1.85855776dcbfbp-2, -0x1.486666443b153p-56},
    {0x1.8873658327ccfp-2, -0x1.c43eff892d8dp-58},
    {0x1.8b0575aab1fc4p-2, -0x1.fbd8ef35f7d6cp-56},
    {0x1.8d992dc8824e5p-2, -0x1.dfaed5ac8cd2fp-56},
    {0x1.908d2ea7d9512p-2, -0x1.e83c6bb101291p-56},
    {0x1.93247a7c99b53p-2, -0x1.d187a2c1a8c74p-56},
    {0x1.95bd750ee3ed3p-2, -0x1.aac1924913abfp-56},
    {0x1.9858208f94f57p-2, -0x1.647df95c86924p-57},
    {0x1.9b541e1687a3fp-2, 0x1.040d97d2c07c9p-56},
    {0x1.9df270c1914a8p-2, -0x1.e5a702f329821p-56},
}};
constexpr std::array<Pair, 65> kPower = {{
    {0x1.6a09e667f3bcdp-1, -0x1.bdd3413b26456p-55},
    {0x1.6dfb23c651a2fp-1, -0x1.bbe3a683c88abp-58},
    {0x1.71f75e8ec5f74p-1, -0x1.16e4786887a99p-56},
    {0x1.75feb564267c9p-1, -0x1.0245957316dd3p-55},
    {0x1.7a11473eb0187p-1, -0x1.41577ee04992fp-56},
    {0x1.7e2f336cf4e62p-1, 0x1.05d02ba15797ep-57},
    {0x1.82589994cce13p-1, -0x1.d4c1dd41532d8p-55},
    {0x1.868d99b4492edp-1, -0x1.fc6f89bd4f6bap-55},
    {0x1.8ace5422aa0dbp-1, 0x1.6e9f156864b27p-55},
    {0x1.8f1ae99157736p-1, 0x1.5cc13a2e3976cp-56},
    {0x1.93737b0cdc5e5p-1, -0x1.75fc781b57ebcp-58},
    {0x1.97d829fde4e5p-1, -0x1.d185b7c1b85d1p-55},
    {0x1.9c49182a3f09p-1, 0x1.c7c46b071f2bep-57},
    {0x1.a0c667b5de565p-1, -0x1.359495d1cd533p-55},
    {0x1.a5503b23e255dp-1, -0x1.d2f6edb8d41e1p-55},
    {0x1.a9e6b5579fdbfp-1, 0x1.0fac90ef7fd31p-55},
    {0x1.ae89f995ad3adp-1, 0x1.7a1cd345dcc81p-55},
    {0x1.b33a2b84f15fbp-1, -0x1.2805e3084d708p-58},
    {0x1.b7f76f2fb5e47p-1, -0x1.5584f7e54ac3bp-57},
    {0x1.bcc1e904bc1d2p-1, 0x1.23dd07a2d9e84p-56},
    {0x1.c199bdd85529cp-1, 0x1.11065895048ddp-56},
    {0x1.c67f12e57d14bp-1, 0x1.2884dff483cadp-55},
    {0x1.cb720dcef9069p-1, 0x1.503cbd1e949dbp-57},
    {0x1.d072d4a07897cp-1, -0x1.cbc3743797a9cp-55},
    {0x1.d5818dcfba487p-1, 0x1.2ed02d75b3707p-56},
    {0x1.da9e603db3285p-1, 0x1.c2300696db532p-55},
    {0x1.dfc97337b9b5fp-1, -0x1.1a5cd4f184b5cp-55},
    {0x1.e502ee78b3ff6p-1, 0x1.39e8980a9cc8fp-56},
    {0x1.ea4afa2a490dap-1, -0x1.e9c23179c2893p-55},
    {0x1.efa1bee615a27p-1, 0x1.dc7f486a4b6bp-55},
    {0x1.f50765b6e454p-1, 0x1.9d3e12dd8a18bp-55},
    {0x1.fa7c1819e90d8p-1, 0x1.74853f3a5931ep-56},
    {0x1p+0, 0x0p+0},
    {0x1.02c9a3e778061p+0, -0x1.19083535b085dp-56},
    {0x1.059b0d3158574p+0, 0x1.d73e2a475b465p-55},
    {0x1.0874518759bc8p+0, 0x1.186be4bb284ffp-57},
    {0x1.0b5586cf9890fp+0, 0x1.8a62e4adc610bp-54},
    {0x1.0e3ec32d3d1a2p+0, 0x1.03a1727c57b53p-59},
    {0x1.11301d0125b51p+0, -0x1.6c51039449b3ap-54},
    {0x1.1429aaea92dep+0, -0x1.32fbf9af1369ep-54},
    {0x1.172b83c7d517bp+0, -0x1.19041b9d78a76p-55},
    {0x1.1a35beb6fcb75p+0, 0x1.e5b4c7b4968e4p-55},
    {0x1.1d4873168b9aap+0, 0x1.e016e00a2643cp-54},
    {0x1.2063b88628cd6p+0, 0x1.dc775814a8495p-55},
    {0x1.2387a6e756238p+0, 0x1.9b07eb6c70573p-54},
    {0x1.26b4565e27cddp+0, 0x1.2bd339940e9d9p-55},
    {0x1.29e9df51fdee1p+0, 0x1.612e8afad1255p-55},
    {0x1.2d285a6e4030bp+0, 0x1.0024754db41d5p-54},
    {0x1.306fe0a31b715p+0, 0x1.6f46ad23182e4p-55},
    {0x1.33c08b26416ffp+0, 0x1.32721843659a6p-54},
    {0x1.371a7373aa9cbp+0, -0x1.63aeabf42eae2p-54},
    {0x1.3a7db34e59ff7p+0, -0x1.5e436d661f5e3p-56},
    {0x1.3dea64c123422p+0, 0x1.ada0911f09ebcp-55},
    {0x1.4160a21f72e2ap+0, -0x1.ef3691c309278p-58},
    {0x1.44e086061892dp+0, 0x1.89b7a04ef80dp-59},
    {0x1.486a2b5c13cdp+0, 0x1.3c1a3b69062fp-56},
    {0x1.4bfdad5362a27p+0, 0x1.d4397afec42e2p-56},
    {0x1.4f9b2769d2ca7p+0, -0x1.4b309d25957e3p-54},
    {0x1.5342b569d4f82p+0, -0x1.07abe1db13cadp-55},
    {0x1.56f4736b527dap+0, 0x1.9bb2c011d93adp-54},
    {0x1.5ab07dd485429p+0, 0x1.6324c054647adp-54},
    {0x1.5e76f15ad2148p+0, 0x1.ba6f93080e65ep-54},
    {0x1.6247eb03a5585p+0, -0x1.383c17e40b497p-54},
    {0x1.6623882552225p+0, -0x1.bb60987591c34p-54},
    {0x1.6a09e667f3bcdp+0, -0x1.bdd3413b26456p-54},
}};
constexpr Pair kLn2 = {0x1.62e42fefa39efp-1, 0x1.abc9e3b39803fp-56};
constexpr Pair kLog2e = {0x1.71547652b82fep+0, 0x1.777d0ffda0d24p-56};

struct Table {
  std::array<double, kEntries> reciprocal;
  std::array<Pair, 7> seriesCoefficient;  // (-1)^(k+1) / k, k = 1 to 6
  std::array<Pair, 6> inverseFactorial;    // 1 / k!, k = 0 to 5
};

Table makeTable() {
  Table t;
  for (int i = 0; i < kEntries; ++i) {
    double centre = 0.75 + (i + 0.5) / 256;
    double r = static_cast<double>(static_cast<long>(4096 / centre + 0.5)) / 4096;
    if (i == 63 || i == 64) r = 1;  // m within 1/256 of 1: nothing to take away
    t.reciprocal[i] = r;
  }
  for (int k = 1; k <= 6; ++k) {
    double hi = 1.0 / k;
    Pair product = twoProduct<false>(hi, k);  // 1 - product is 1/k - hi times k
    Pair inverse = {hi, ((1 - product.hi) - product.lo) / k};
    if (k % 2 == 0) inverse = {-inverse.hi, -inverse.lo};
    t.seriesCoefficient[k] = inverse;
  }
  Quad factorial = 1;
  for (int k = 0; k <= 5; ++k) {
    if (k > 0) factorial *= k;
    t.inverseFactorial[k] = pairOf(1 / factorial);
  }
  return t;
}

const Table& table() {
  static const Table t = makeTable();
  return t;
}

// ln(1 + z) for |z| <= 2^-8: z (1 - z/2 + z^2/3 - ...) to z^12, the terms
// from z^7 on in double precision. Relative to z, what is left out is below
// |z|^12 / 13 < 2^-99, and the double tail (below 0.15, with a relative error
// below 2^-50) enters times z^6, for less than 2^-100: far inside the 2^-90
// the rounding that takes this result allows for, as is the rest of the
// double-double arithmetic's error (some 2^-100).
template <bool kFused>
TORVEX_INLINED Pair lnOnePlus(Pair z) {
  const Table& t = table();
  double tail = -1.0 / 12;
  for (int k = 11; k >= 7; --k) tail = (k % 2 ? 1.0 : -1.0) / k + z.hi * tail;
  Pair sum = {tail, 0};
  for (int k = 6; k >= 1; --k) sum = add(t.seriesCoefficient[k], multiply<kFused>(z, sum));
  return multiply<kFused>(z, sum);
}

// A positive extended value x, normal or subnormal, as significand
// 2^(exponent - 63), the significand's top bit set.
struct Decomposed {
  std::uint64_t significand;
  int exponent;
};

Decomposed decompose(QuadBits bits) {
  int field = static_cast<int>(bits.high >> 48 & 0x7FFF);
  std::uint64_t fraction = (bits.high & 0xFFFF'FFFF'FFFF) << 15 | bits.low >> 49;  // 63 bits
  if (field == 0) {  // subnormal: fraction 2^-16445
    int shift = std::countl_zero(fraction);
    return {fraction << shift, -16445 + 63 - shift};
  }
  return {std::uint64_t{1} << 63 | fraction, field - 16383};
}

// x = 2^exponent * m, m in [0.75, 1.5), and ln m as a pair.
struct Reduced {
  int exponent;
  Pair lnM;
};

template <bool kFused>
TORVEX_INLINED Reduced reduce(Decomposed x) {
  int exponent = x.exponent;
  double scale = 0x1p-63;
  if (x.significand >= std::uint64_t{3} << 62) {  // m >= 1.5: halve it
    scale = 0x1p-64;
    ++exponent;
  }
  double mHi = static_cast<double>(x.significand >> 11) * 0x1p11 * scale;  // exact
  double mLo = static_cast<double>(x.significand & 0x7FF) * scale;         // exact
  const Table& t = table();
  int i = static_cast<int>((mHi - 0.75) * 256);
  double r = t.reciprocal[i];
  Pair product = twoProduct<kFused>(mHi, r);  // m r = product + mLo r, exactly
  Pair low = twoSum(product.lo, mLo * r);
  Pair z = twoSum(product.hi - 1, low.hi);
  z = fastTwoSum(z.hi, z.lo + low.lo);
  return {exponent, add(kMinusLnReciprocal[i], lnOnePlus<kFused>(z))};
}

// The pair's value rounded to 64 bits in `result`, unless the pair lies
// within 2^-90 of its size of a point half way between extended values,
// closer than its error allows to be sure of the rounding.
bool roundedSurely(Pair value, Quad& result) {
#if TORVEX_SIGNIFICAND_PATHS
  // The pair's exact sum in integers, the high part's significand at bits
  // 72 to 124; the distance of what lies below the 64 bits kept from half
  // way is measured in 2^-64 of the last bit kept (2^22 binary128 units are
  // 2^37 of those), allowing 2^15 more for the binary128 rounding the limit
  // was set for.
  auto parts = [](double d, bool& negative, int& exponent, std::uint64_t& significand) {
    std::uint64_t bits = bit_cast<std::uint64_t>(d);
    negative = bits >> 63;
    int field = static_cast<int>(bits >> 52 & 0x7FF);
    significand = bits & 0xF'FFFF'FFFF'FFFF;
    exponent = field - 1075;
    if (field == 0 || field == 0x7FF) return false;
    significand |= std::uint64_t{1} << 52;
    return true;
  };
  bool hiNegative, loNegative;
  int hiExponent, loExponent;
  std::uint64_t hiSignificand, loSignificand;
  if (parts(value.hi, hiNegative, hiExponent, hiSignificand) &&
      (value.lo == 0 || parts(value.lo, loNegative, loExponent, loSignificand))) {
    Wide w = Wide{hiSignificand} << 72;
    if (value.lo != 0) {
      int shift = loExponent - hiExponent + 72;
      Wide low = shift >= 0 ? Wide{loSignificand} << shift
                            : shift > -64 ? Wide{loSignificand >> -shift} : 0;
      w = hiNegative == loNegative ? w + low : w - low;
    }
    int top;
    std::uint64_t kept, rest;
    bool sticky;
    normalized(w, top, kept, rest, sticky);
    std::uint64_t distance = rest > kTopBit ? rest - kTopBit : kTopBit - rest;
    if (distance <= (std::uint64_t{1} << 37) + (std::uint64_t{1} << 15)) return false;
    if (packRounded(hiNegative, top + hiExponent - 72, kept, rest, false, result)) return true;
  }
#endif
  Quad q = static_cast<Quad>(value.hi) + static_cast<Quad>(value.lo);
  std::uint64_t dropped = bitsOf(q).low & kDroppedMask;
  std::uint64_t distance = dropped > kHalfWay ? dropped - kHalfWay : kHalfWay - dropped;
  if (distance <= (std::uint64_t{1} << 22)) return false;
  result = roundToExtended(q, 0);
  return true;
}

// x - 1 when x lies within 2^-44 of 1 (exactly: a double), else 1.
double nearOne(QuadBits bits) {
  unsigned field = bits.high >> 48 & 0x7FFF;
  std::uint64_t fraction = (bits.high & 0xFFFF'FFFF'FFFF) << 15 | bits.low >> 49;  // 63 bits
  constexpr std::uint64_t kLimit = std::uint64_t{1} << 20;
  if (field == 16383 && fraction < kLimit / 2) return static_cast<double>(fraction) * 0x1p-63;
  std::uint64_t below = (std::uint64_t{1} << 63) - fraction;  // (1 - x) 2^64
  if (field == 16382 && below <= kLimit) return -static_cast<double>(below) * 0x1p-64;
  return 1;
}

// ln(1 + z) for |z| < 2^-44, z a multiple of 2^-64: z - z^2/2 is exact in
// binary128, and what follows, z^3/3 - z^4/4 + ..., is smaller than its
// distance to any point half way between extended values other than itself.
// When z - z^2/2 is such a point, the sign of z^3 decides.
Quad lnNearOne(double z) {
  Pair square = twoProduct<false>(z, z);
  Quad head = static_cast<Quad>(z) -
              (static_cast<Quad>(square.hi / 2) + static_cast<Quad>(square.lo / 2));
  int side = halfWay(head) ? (z > 0) - (z < 0) : 0;
  return roundToExtended(head, side);
}

// e^t for |t| <= ln 2 / 128: the series to t^10, the terms from t^6 on in
// double precision.
template <bool kFused>
TORVEX_INLINED Pair expSmall(Pair t) {
  double tail = 1.0 / 3628800;  // 1/10!
  for (int k = 9; k >= 6; --k) {
    double inverseFactorial = 1;
    for (int i = 2; i <= k; ++i) inverseFactorial /= i;
    tail = inverseFactorial + t.hi * tail;
  }
  Pair sum = {tail, 0};
  for (int k = 5; k >= 0; --k) sum = add(table().inverseFactorial[k], multiply<kFused>(t, sum));
  return sum;
}

// 2^n q for an integer n that keeps the result normal.
Quad scaled(Quad q, int n) {
  QuadBits bits = bitsOf(q);
  bits.high += static_cast<std::uint64_t>(static_cast<std::int64_t>(n)) << 48;
  return quadOf(bits);
}

constexpr QuadBits kInfinity = {0x7FFF'0000'0000'0000, 0};
constexpr QuadBits kNotANumber = {0x7FFF'8000'0000'0000, 0};

// 2^n q, exactly when the result is a binary128 value, in steps of normal
// powers of two: q is a whole number below 2^65 here.
Quad timesPowerOfTwo(Quad q, int n) {
  for (; n > 16000; n -= 16000) q *= scaled(1, 16000);
  for (; n < -16000; n += 16000) q *= scaled(1, -16000);
  return q * scaled(1, n);
}

// The slow path, for the results the double-double one cannot round for
// sure: fixed point of F 32-bit fraction limbs, below two quanta of error
// each product and quotient, in all some thousands of quanta (kSlackBits
// allows 2^24). A result closer than that to a point half way is computed
// again with twice the limbs. The worst cases of these functions for 64-bit
// arguments lie near 2^-130 of their size from such a point; 256 bits round
// all but a few of those in 2^100, 512 bits all.
//
// A signed fixed-point number: F fraction limbs and two integer limbs of 32
// bits, in two's complement, least significant first. The largest magnitude
// held is ln 2 times the lowest exponent, about 11,400.
template <int F>
struct Fixed {
  static constexpr int kLimbs = F + 2;
  static constexpr int kFractionBits = 32 * F;
  std::array<std::uint32_t, kLimbs> limb{};

  bool negative() const { return limb[kLimbs - 1] >> 31; }
};

constexpr int kSlackBits = 24;

template <int F>
Fixed<F> operator+(const Fixed<F>& a, const Fixed<F>& b) {
  Fixed<F> sum;
  std::uint64_t carry = 0;
  for (int i = 0; i < Fixed<F>::kLimbs; ++i) {
    carry += std::uint64_t{a.limb[i]} + b.limb[i];
    sum.limb[i] = static_cast<std::uint32_t>(carry);
    carry >>= 32;
  }
  return sum;
}

template <int F>
Fixed<F> operator-(Fixed<F> a) {
  std::uint64_t carry = 1;
  for (std::uint32_t& limb : a.limb) {
    carry += static_cast<std::uint32_t>(~limb);
    limb = static_cast<std::uint32_t>(carry);
    carry >>= 32;
  }
  return a;
}

template <int F>
Fixed<F> operator-(const Fixed<F>& a, const Fixed<F>& b) {
  return a + -b;
}

template <int F>
Fixed<F> magnitude(const Fixed<F>& a) {
  return a.negative() ? -a : a;
}

// a b, the bits below the last fraction limb cut off (from the magnitude).
template <int F>
Fixed<F> operator*(const Fixed<F>& a, const Fixed<F>& b) {
  constexpr int n = Fixed<F>::kLimbs;
  Fixed<F> x = magnitude(a), y = magnitude(b);
  std::array<std::uint32_t, 2 * n> full{};
  for (int i = 0; i < n; ++i) {
    std::uint64_t carry = 0;
    for (int j = 0; j < n; ++j) {
      carry += std::uint64_t{x.limb[i]} * y.limb[j] + full[i + j];
      full[i + j] = static_cast<std::uint32_t>(carry);
      carry >>= 32;
    }
    full[i + n] = static_cast<std::uint32_t>(carry);
  }
  Fixed<F> product;
  for (int i = 0; i < n; ++i) product.limb[i] = full[i + F];
  return a.negative() != b.negative() ? -product : product;
}

// a / divisor, the magnitude rounded down.
template <int F>
Fixed<F> operator/(const Fixed<F>& a, std::uint32_t divisor) {
  Fixed<F> quotient = magnitude(a);
  std::uint64_t remainder = 0;
  for (int i = Fixed<F>::kLimbs - 1; i >= 0; --i) {
    remainder = remainder << 32 | quotient.limb[i];
    quotient.limb[i] = static_cast<std::uint32_t>(remainder / divisor);
    remainder %= divisor;
  }
  return a.negative() ? -quotient : quotient;
}

template <int F>
Fixed<F> fixedOf(std::int64_t n) {
  Fixed<F> a;
  a.limb[F] = static_cast<std::uint32_t>(n);
  a.limb[F + 1] = static_cast<std::uint32_t>(static_cast<std::uint64_t>(n) >> 32);
  return a;
}

// a + value 2^(position - kFractionBits): value placed at bit `position` of
// the number, the bits that fall below its last limb cut off.
template <int F>
Fixed<F> plus(Fixed<F> a, std::uint64_t value, int position) {
  if (position < 0) {
    if (position <= -64) return a;
    value >>= -position;
    position = 0;
  }
  int shift = position % 32;
  std::uint64_t low = value << shift;
  std::uint64_t high = shift == 0 ? 0 : value >> (64 - shift);
  std::uint32_t parts[3] = {static_cast<std::uint32_t>(low), static_cast<std::uint32_t>(low >> 32),
                            static_cast<std::uint32_t>(high)};
  std::uint64_t carry = 0;
  for (int i = position / 32, k = 0; i < Fixed<F>::kLimbs; ++i, ++k) {
    carry += std::uint64_t{a.limb[i]} + (k < 3 ? parts[k] : 0);
    a.limb[i] = static_cast<std::uint32_t>(carry);
    carry >>= 32;
  }
  return a;
}

// The 64 bits of a (0 or more) from bit `position` up.
template <int F>
std::uint64_t bitsFrom(const Fixed<F>& a, int position) {
  auto limb = [&a](int i) -> std::uint64_t { return i < Fixed<F>::kLimbs ? a.limb[i] : 0; };
  int i = position / 32, shift = position % 32;
  std::uint64_t value = limb(i) | limb(i + 1) << 32;
  value >>= shift;
  if (shift != 0) value |= limb(i + 2) << (64 - shift);
  return value;
}

// Bit position of the highest set bit of a (above 0).
template <int F>
int highestBit(const Fixed<F>& a) {
  for (int i = Fixed<F>::kLimbs - 1; i > 0; --i)
    if (a.limb[i] != 0) return 32 * i + std::bit_width(a.limb[i]) - 1;
  return std::bit_width(a.limb[0]) - 1;
}

// A constant of 1 + 8 limbs of 64 bits, the whole part first, cut to F limbs.
template <int F>
Fixed<F> fixedOf(const std::array<std::uint64_t, 9>& words) {
  Fixed<F> a = fixedOf<F>(static_cast<std::int64_t>(words[0]));
  for (int j = 0; j < F; ++j) {
    std::uint64_t word = words[1 + j / 2];
    a.limb[F - 1 - j] = static_cast<std::uint32_t>(j % 2 == 0 ? word >> 32 : word);
  }
  return a;
}

constexpr std::array<std::uint64_t, 9> kLn2Words = {
    0, 0xb17217f7d1cf79ab, 0xc9e3b39803f2f6af, 0x40f343267298b62d, 0x8a0d175b8baafa2b,
    0xe7b876206debac98, 0x559552fb4afa1b10, 0xed2eae35c1382144, 0x27573b291169b825};
constexpr std::array<std::uint64_t, 9> kLog2eWords = {
    1, 0x71547652b82fe177, 0x7d0ffda0d23a7d11, 0xd6aef551bad2b4b1, 0x164a2cd9a342648f,
    0xbc3887eeaa2ed9ac, 0x49b25eeb82d7c167, 0xd52173cc1895213f, 0x897f5e06a7be7366};

// e^t for |t| < 2: the series of e^(t / 2^8), squared eight times.
template <int F>
Fixed<F> exponential(const Fixed<F>& t) {
  constexpr int kHalvings = 8;
  Fixed<F> r = t / (1u << kHalvings);
  Fixed<F> one = fixedOf<F>(1), sum = one;
  for (int k = 3 * F + 4; k >= 1; --k) sum = one + (r * sum) / static_cast<std::uint32_t>(k);
  for (int i = 0; i < kHalvings; ++i) sum = sum * sum;
  return sum;
}

// ln m for m = significand 2^-63 in [1, 2): Newton's steps y + m e^-y - 1
// from m - 1, whose error d goes to about d^2 / 2 each step: from below 0.31
// to below 2^-700 in nine.
template <int F>
Fixed<F> lnOfSignificand(std::uint64_t significand) {
  Fixed<F> one = fixedOf<F>(1);
  Fixed<F> m = plus(Fixed<F>{}, significand, Fixed<F>::kFractionBits - 63);
  Fixed<F> y = m - one;
  for (int step = 0; step < 9; ++step) y = y + m * exponential(-y) - one;
  return y;
}

// v 2^scale (v above 0) rounded to the extended format in `result`; false
// when v lies within 2^kSlackBits quanta of a point half way between two
// extended values, where the rounding is not sure.
template <int F>
bool roundedSurely(const Fixed<F>& v, int scale, Quad& result) {
  int top = highestBit(v) - Fixed<F>::kFractionBits + scale;  // v 2^scale in [2^top, 2^(top+1))
  int lowest = top - 63 < -16445 ? -16445 : top - 63;  // the exponent of the result's last bit
  int position = lowest - scale + Fixed<F>::kFractionBits;  // that bit's place in v
  result = 0;
  if (position <= kSlackBits + 1) return false;  // not reached: results are above 2^-130
  Fixed<F> slack = plus(Fixed<F>{}, 1, kSlackBits);
  Fixed<F> halfUp = plus(v, 1, position - 1);
  Fixed<F> below = halfUp - slack, above = halfUp + slack;
  std::uint64_t units = bitsFrom(below, position);
  bool carried = bitsFrom(below, position + 64) & 1;
  result = timesPowerOfTwo(carried ? 0x1p64 : static_cast<Quad>(units), lowest);
  return units == bitsFrom(above, position) &&
         carried == (bitsFrom(above, position + 64) & 1);
}

// log2 x or ln x for x = significand 2^(exponent - 63), other than 1.
template <int F>
bool logarithmSurely(Decomposed x, bool binary, Quad& result) {
  Fixed<F> lnM = lnOfSignificand<F>(x.significand);
  Fixed<F> exponent = fixedOf<F>(x.exponent);
  Fixed<F> value = binary ? exponent + lnM * fixedOf<F>(kLog2eWords)
                          : exponent * fixedOf<F>(kLn2Words) + lnM;
  bool sure = roundedSurely(magnitude(value), 0, result);
  if (value.negative()) result = -result;
  return sure;
}

Quad slowLogarithm(Decomposed x, bool binary) {
  Quad result;
  if (!logarithmSurely<8>(x, binary, result)) logarithmSurely<16>(x, binary, result);
  return result;
}

// 2^y for a y of 64 significant bits, neither a whole number nor below
// 2^-66 in magnitude, whose power lies between the smallest subnormal and
// the largest finite value.
template <int F>
bool powerOfTwoSurely(Quad y, Quad& result) {
  Quad nearestInteger = y < 0 ? -static_cast<Quad>(static_cast<long>(0.5 - y))
                              : static_cast<Quad>(static_cast<long>(y + 0.5));
  Quad f = y - nearestInteger;  // exact, |f| <= 1/2
  Decomposed d = decompose(bitsOf(f < 0 ? -f : f));
  Fixed<F> fraction = plus(Fixed<F>{}, d.significand, d.exponent - 63 + Fixed<F>::kFractionBits);
  if (f < 0) fraction = -fraction;
  Fixed<F> power = exponential(fraction * fixedOf<F>(kLn2Words));
  return roundedSurely(power, static_cast<int>(nearestInteger), result);
}

Quad slowPowerOfTwo(Quad y) {
  Quad result;
  if (!powerOfTwoSurely<8>(y, result)) powerOfTwoSurely<16>(y, result);
  return result;
}

// log2 x and ln x where x is not a positive finite value: not a number for
// a negative x or one not a number, -infinity for a zero, +infinity for
// +infinity.
Quad logarithmOfSpecial(QuadBits bits, Quad x) {
  if (isInfOrNaN(bits) && !(bits.high >> 63)) return x;
  if (x == 0) return -quadOf(kInfinity);
  return quadOf(kNotANumber);
}

// From the bits: the sign clear, neither zero nor infinite nor not a number.
bool positiveFinite(QuadBits bits) {
  return !(bits.high >> 63) && !isInfOrNaN(bits) && (bits.high | bits.low) != 0;
}

}  // namespace

// y = n + f with n the nearest whole number (half way: away from 0) and f
// as the pair pairOf gives, for 2^-66 <= |y| < 2^13, from y's significand in
// integers; false for any other y.
bool splitQuickly(Quad y, int& n, Pair& f) {
#if TORVEX_SIGNIFICAND_PATHS
  Unpacked u;
  if (!unpackNormal(y, u) || u.exponent < -66 || u.exponent > 12) return false;
  if (u.exponent <= -2) {  // |y| < 1/2: f = y, the significand 2^(exponent - 63)
    n = 0;
    int scale = u.exponent - 63;
    double hi = static_cast<double>(u.significand);  // to nearest, as pairOf
    Wide hiWhole = hi >= 0x1p64 ? Wide{1} << 64 : Wide{static_cast<std::uint64_t>(hi)};
    auto lo = static_cast<__int128>(Wide{u.significand} - hiWhole);
    double power = bit_cast<double>(static_cast<std::uint64_t>(1023 + scale) << 52);
    f = {hi * power, static_cast<double>(static_cast<std::int64_t>(lo)) * power};
  } else {
    Wide v = Wide{u.significand} << (u.exponent + 1);  // |y| 2^64
    Wide whole = (v + (Wide{1} << 63)) >> 64;
    n = static_cast<int>(whole);
    // f 2^64, signed: |f| <= 1/2.
    auto fraction = static_cast<std::int64_t>(static_cast<std::uint64_t>(v - (whole << 64)));
    double hi = static_cast<double>(fraction);  // to nearest, as pairOf
    __int128 hiWhole = hi >= 0x1p63 ? __int128{1} << 63 : static_cast<std::int64_t>(hi);
    auto lo = static_cast<std::int64_t>(__int128{fraction} - hiWhole);
    f = {hi * 0x1p-64, static_cast<double>(lo) * 0x1p-64};
  }
  if (u.negative) {
    n = -n;
    f = {-f.hi, -f.lo};
  }
  return true;
#else
  (void)y;
  (void)n;
  (void)f;
  return false;
#endif
}

namespace {

template <bool kFused>
TORVEX_INLINED Quad exp2Of(Quad y) {
  int n;
  Pair f;
  if (!splitQuickly(y, n, f)) {
    QuadBits bits = bitsOf(y);
    if (isInfOrNaN(bits)) return bits.high >> 63 && y < 0 ? 0 : y;  // 2^-infinity is 0
    if (y >= 16384) return quadOf(kInfinity);
    if (y <= -16446) return 0;  // at most half the smallest subnormal: to even, 0
    if (y > -0x1p-66 && y < 0x1p-66) return 1;  // within a quarter unit of 1
    if (!(y > -16000 && y < 16000)) {
      if (y == static_cast<Quad>(static_cast<long>(y))) return timesPowerOfTwo(1, static_cast<int>(y));
      return slowPowerOfTwo(y);
    }
    // y = n + j/64 + g with n and j integers, |j| <= 32, |g| <= 1/128; all of
    // it exact, y having 64 significant bits.
    Quad nearestInteger = y < 0 ? -static_cast<Quad>(static_cast<long>(0.5 - y))
                                : static_cast<Quad>(static_cast<long>(y + 0.5));
    n = static_cast<int>(nearestInteger);
    f = pairOf(y - nearestInteger);  // exact: at most 64 bits, |f| <= 1/2
  }
  if (f.hi == 0 && f.lo == 0) return scaled(1, n);
  double sixtyFourths = f.hi * 64;
  int j = static_cast<int>(sixtyFourths < 0 ? sixtyFourths - 0.5 : sixtyFourths + 0.5);
  Pair g = twoSum(f.hi - j / 64.0, f.lo);
  Pair power =  // in [2^-1/2, 2^1/2]
      multiply<kFused>(kPower[j + 32], expSmall<kFused>(multiply<kFused>(g, kLn2)));
  Quad rounded;
  if (!roundedSurely(power, rounded)) return slowPowerOfTwo(y);
  return scaled(rounded, n);
}

template <bool kFused>
TORVEX_INLINED Quad log2Of(Quad x) {
  QuadBits bits = bitsOf(x);
  if (!positiveFinite(bits)) return logarithmOfSpecial(bits, x);
  Decomposed d = decompose(bits);
  Reduced m = reduce<kFused>(d);
  Pair log2 = add({static_cast<double>(m.exponent), 0}, multiply<kFused>(m.lnM, kLog2e));
  Quad rounded;
  if (log2.hi == 0 || roundedSurely(log2, rounded)) return log2.hi == 0 ? 0 : rounded;
  return slowLogarithm(d, true);
}

template <bool kFused>
TORVEX_INLINED Quad lnOf(Quad x) {
  QuadBits bits = bitsOf(x);
  if (!positiveFinite(bits)) return logarithmOfSpecial(bits, x);
  if (double z = nearOne(bits); z != 1) return lnNearOne(z);
  Decomposed d = decompose(bits);
  Reduced m = reduce<kFused>(d);
  Pair exponentPart = twoProduct<kFused>(m.exponent, kLn2.hi);
  exponentPart = fastTwoSum(exponentPart.hi, exponentPart.lo + m.exponent * kLn2.lo);
  Pair ln = add(exponentPart, m.lnM);
  Quad rounded;
  if (roundedSurely(ln, rounded)) return rounded;
  return slowLogarithm(d, false);
}

// The same with the fused multiply-add, compiled for processors that have
// it; taken only where the processor has it.
TORVEX_FUSED_TARGET Quad fusedExp2Of(Quad y) { return exp2Of<true>(y); }
TORVEX_FUSED_TARGET Quad fusedLog2Of(Quad x) { return log2Of<true>(x); }
TORVEX_FUSED_TARGET Quad fusedLnOf(Quad x) { return lnOf<true>(x); }

bool fused(Products products) {
  if (products == Products::kSplit) return false;
#if TORVEX_FUSED_WHERE_PRESENT
  static const bool present = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("fma") != 0;
  }();
  return present;
#else
  return TORVEX_FUSED_ALWAYS;
#endif
}

}  // namespace

Quad extendedExp2Of(Quad y, Products products) {
  return fused(products) ? fusedExp2Of(y) : exp2Of<false>(y);
}

Quad extendedLog2Of(Quad x, Products products) {
  return fused(products) ? fusedLog2Of(x) : log2Of<false>(x);
}

Quad extendedLnOf(Quad x, Products products) {
  return fused(products) ? fusedLnOf(x) : lnOf<false>(x);
}

Quad slowLog2Of(Quad x) { return slowLogarithm(decompose(bitsOf(x)), true); }
Quad slowLnOf(Quad x) { return slowLogarithm(decompose(bitsOf(x)), false); }
Quad slowExp2Of(Quad y) { return slowPowerOfTwo(y); }

}  // namespace torvex::binary128
