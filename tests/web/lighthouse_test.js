// Lighthouse on the page, once with each profile (mobile: a phone held
// upright, its network and processor slowed down; desktop): accessibility,
// best practices and SEO at 100 (every audit of theirs passed), and the
// layout's shift while the page opens under 0.05. The performance score is
// a figure of tools/bench-web's. Run by tools/test-web:
//   TORVEX_WEB=build/web node --test tests/web/lighthouse_test.js
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const { serve } = require('./page_support');
const { lighthouseReport, scoresOf, failedAudits } = require('./lighthouse');

const webDir = path.resolve(process.env.TORVEX_WEB || 'build/web');
let server;
before(async () => { server = await serve(webDir); });
after(() => server.close());

for (const profile of ['mobile', 'desktop']) {
  test(`Lighthouse, ${profile}: accessibility, best practices and SEO at 100; layout shift under 0.05`, async () => {
    const categories = ['accessibility', 'best-practices', 'seo'];
    const lhr = await lighthouseReport(`http://127.0.0.1:${server.address().port}/index.html`, profile,
                                       [...categories, 'performance']);
    const scores = scoresOf(lhr);
    for (const category of categories) {
      assert.strictEqual(scores[category], 100, `${category}: ${failedAudits(lhr, category).join('; ')}`);
    }
    const shift = lhr.audits['cumulative-layout-shift'].numericValue;
    assert.ok(shift < 0.05, `layout shift ${shift}`);
  });
}
